/*
 * Runs a guard's state machine on the distance to the hero. CheckState picks at most one
 * transition per call in its own switch, and SwitchState carries out the entry actions and records
 * the new state. The fight manager takes part in this: entering Waiting lists the guard and asks
 * the manager to choose, and its answer can come back through Chase before that call returns. The
 * ranged variant keeps only the stance, the facing and the death report.
 */
#include "game/combat/QuestEntity.h"

#include "game/combat/FightController.h"
#include "game/combat/FightManager.h"
#include "game/hero/PlayerControl.h"
#include "game/missions/QuestManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"

namespace vigil {

void QuestEntity::Reflect(ClassBuilder& b) {
  Enemy::Reflect(b);
  b.Field("PostReachedDistance", &QuestEntity::PostReachedDistance, 0, 100)
      .Field("RepathDistance", &QuestEntity::RepathDistance, 0, 100)
      .Method("Chase", &QuestEntity::Chase);
}

void QuestEntityRanged::Reflect(ClassBuilder& b) { QuestEntity::Reflect(b); }

void QuestEntity::Start() {
  Enemy::Start();
  // The post is wherever the guard stands at this moment, so anything that moves it before Start
  // moves the post too.
  _originPoint = transform().position();
}

void QuestEntity::Update() {
  Enemy::Update();
  // A chasing guard faces along its path, which leads to the hero: its agent turns it. Turning
  // the body by hand as well would count as moving it by hand, which puts the agent back on the
  // mesh and drops the path being searched, every frame, so the guard would never set off.
  if (!Dead && State() != EnemyStates::Walking && State() != EnemyStates::Chasing) FaceHero();
}

void QuestEntity::FaceHero() {
  const Transform* hero = Player.get();
  if (!hero) return;
  Transform& self = transform();
  Vec3 to = hero->position() - self.position();
  // Height is dropped so the body does not tilt when the hero is above or below. What remains may
  // be almost zero, and normalizing that would give no valid direction.
  to.y = 0;
  if (glm::dot(to, to) < 1e-8f) return;
  self.SetRotation(math::LookRotation(glm::normalize(to), math::Up()));
}

// These empty bodies replace the inherited reactions, so triggers, waypoints and arrivals do not
// steer a guard.
void QuestEntity::OnTriggerEnter(Collider&) {}
void QuestEntity::SetDestination(DistrictWaypoint*) {}
void QuestEntity::OnTargetReached() {}

void QuestEntity::MoveTo(const Vec3& targetPos) {
  NavMeshAgent* agent = NavAgent();
  if (!agent || !agent->isActiveAndEnabled()) return;
  // Comes before the early return below, so a guard stopped while waiting sets off again even when
  // it keeps its old path.
  agent->SetStopped(false);
  // Asked again every frame, the path search would restart before it ends; a new request goes
  // out only when the target has moved.
  const bool underway = agent->pathPending() || agent->hasPath();
  // With RepathDistance 0.5, a target 0.3 from the last requested destination keeps the current
  // path, and one 0.6 away gets a new request. Without a path or a search underway the request
  // goes out at any distance.
  if (underway && glm::distance(agent->destination(), targetPos) < RepathDistance) return;
  agent->SetDestination(targetPos);
}

void QuestEntity::CheckState() {
  if (Dead || !Player) return;
  const float d = DistanceToHero();
  switch (State()) {
    case EnemyStates::Walking:
      // The hero is tested before the post, so a guard close to both goes to Waiting. The radius
      // itself counts as inside: with AggroRadius 10, a distance of 10 alerts the guard and 10.5
      // sends it back.
      if (d <= AggroRadius) {
        SwitchState(EnemyStates::Waiting);
      } else if (glm::distance(transform().position(), _originPoint) < PostReachedDistance) {
        SwitchState(EnemyStates::Staying);
      }
      break;
    case EnemyStates::Waiting:
      if (d > AggroRadius) SwitchState(EnemyStates::Walking);
      break;
    case EnemyStates::Chasing: {
      if (d > AggroRadius) {
        SwitchState(EnemyStates::Walking);
        break;
      }
      // A guard without an agent never arrives (nor moves).
      const NavMeshAgent* agent = NavAgent();
      if (agent && agent->HasArrived(d)) {
        SwitchState(EnemyStates::CanHit);
      } else if (const Transform* hero = Player.get()) {
        MoveTo(hero->position());
      }
      break;
    }
    case EnemyStates::CanHit:
      HitOrChase(d);
      break;
    // Distance does not end a fight; this state is left only through a call from elsewhere.
    case EnemyStates::InFight:
      break;
    case EnemyStates::Staying:
      if (d <= AggroRadius) SwitchState(EnemyStates::Waiting);
      break;
  }
}

void QuestEntity::SwitchState(EnemyStates state) {
  Animator* anim = Anim.get();
  NavMeshAgent* agent = NavAgent();
  const bool agentOn = agent && agent->isActiveAndEnabled();
  FightManager* manager = FightManager::Instance;
  // The type is qualified because the member FightController hides its name inside the class.
  vigil::FightController* fighter = FightController.get();
  switch (state) {
    case EnemyStates::Walking:
      if (manager) manager->RemoveFighterFromList(this);
      if (fighter) fighter->SetFightIdleAnim(false);
      if (anim) anim->SetTrigger(AnimWalkHash);
      if (agent) agent->SetSpeed(WalkSpeed);
      // Also lifts the stop that Waiting or Staying put on the agent.
      MoveTo(_originPoint);
      break;
    case EnemyStates::Waiting:
      if (fighter) fighter->SetFightIdleAnim(true);
      if (agentOn) agent->SetStopped(true);
      if (manager && manager->AddFighterToList(this)) {
        // State first, so the manager sees this guard as waiting (not chasing).
        RecordState(state);
        manager->OnQuestFightUpdated();
        // The manager may already have sent this very guard off through Chase. Falling through to
        // RecordState below would overwrite Chasing with Waiting.
        return;
      }
      break;
    case EnemyStates::Chasing:
      if (fighter) fighter->SetFightIdleAnim(false);
      if (anim) anim->SetTrigger(AnimRunHash);
      // No path is requested here; the next CheckState in Chasing does that through MoveTo, which
      // also releases the stopped agent.
      if (agent) agent->SetSpeed(RunSpeed);
      if (manager) manager->AddFighterToList(this);
      break;
    case EnemyStates::CanHit:
      if (anim) anim->SetTrigger(AnimIdleHash);
      break;
    case EnemyStates::InFight:
      break;
    case EnemyStates::Staying:
      if (agentOn) agent->SetStopped(true);
      if (fighter) fighter->SetFightIdleAnim(false);
      if (anim) anim->SetTrigger(AnimIdleHash);
      break;
  }
  // Recorded last, so the entry actions above still see the previous state in State().
  RecordState(state);
}

void QuestEntity::Chase() { SwitchState(EnemyStates::Chasing); }

void QuestEntity::WaitForEndFight() { SwitchState(EnemyStates::Waiting); }

void QuestEntity::EndFight() {
  Enemy::EndFight();
  if (FightManager* manager = FightManager::Instance) manager->OnQuestFightUpdated();
}

void QuestEntity::Die() {
  // Checked before Enemy::Die, because afterwards Dead is set either way and a repeated call would
  // report a second "EnemyDead".
  if (Dead) return;
  Enemy::Die();
  if (QuestManager* manager = QuestManager::Instance) manager->OnEventOccurred("EnemyDead");
}

void QuestEntityRanged::Start() {
  QuestEntity::Start();
  // SwitchState only records here, so no entry action would set the stance or stop the agent;
  // Start does both itself.
  if (vigil::FightController* fighter = FightController.get()) fighter->SetFightIdleAnim(true);
  if (NavMeshAgent* agent = NavAgent(); agent && agent->isActiveAndEnabled()) agent->SetStopped(true);
}

void QuestEntityRanged::Update() {
  QuestEntity::Update();
  // The base Update does not turn a guard that is Walking, the state it starts in, so this one is
  // turned here whatever its state.
  if (!Dead) FaceHero();
}

}  // namespace vigil
