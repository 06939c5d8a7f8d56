/*
 * Runs an enemy's street behaviour as a state machine driven by its distance to the hero, and
 * hands the body to the fight AI when it becomes the opponent. Update polls CheckState, which
 * chooses transitions, while SwitchState carries out the entry actions and keeps the fight
 * manager's list in step. OnFight swaps agent-driven walking for root-motion fighting and back.
 * Die stops the fighting parts at once but leaves the end of the fight to a delayed EndFight.
 */
#include "game/combat/Enemy.h"

#include <limits>

#include "game/city/DistrictWaypoint.h"
#include "game/combat/FightAiBehaviour.h"
#include "game/combat/FightController.h"
#include "game/combat/FightManager.h"
#include "game/hero/PlayerControl.h"
#include "game/hero/PlayerStats.h"
#include "game/interface/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

namespace vigil {

void Enemy::Reflect(ClassBuilder& b) {
  LivingEntity::Reflect(b);
  b.Field("EnemyIndex", &Enemy::EnemyIndex)
      .Field("AggroRadius", &Enemy::AggroRadius)
      .Field("StreetPunchDelay", &Enemy::StreetPunchDelay)
      .Field("EndFightDelay", &Enemy::EndFightDelay, 0, 3600)
      .Method("EndFight", &Enemy::EndFight)
      .Method("WaitForEndFight", &Enemy::WaitForEndFight)
      .Method("OnFight", &Enemy::OnFight);
}

void Enemy::Awake() {
  LivingEntity::Awake();
  // Spelled out only for a message: a spawn wakes one of these, and the path costs.
  auto where = [this] { return "Enemy on '" + gameObject().Path() + "': "; };
  FightController = GetComponent<vigil::FightController>();
  _fightBehaviour = GetComponent<FightAiBehaviour>();
  if (!FightController) Log::Error(where() + "no FightController on the object");
  if (!_fightBehaviour) Log::Error(where() + "no FightAiBehaviour on the object");
  AnimWalkHash = Animator::StringToHash("Walk");
  AnimIdleHash = Animator::StringToHash("Idle");
  AnimRunHash = Animator::StringToHash("Run");
  _colls.clear();
  // The ragdoll's colliders; the live capsule on the root stays for the fists to meet.
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) {
    // Triggers are left out of the list, so OnFight and Die never toggle them.
    if (!c->isTrigger() && &c->gameObject() != &gameObject()) _colls.emplace_back(c);
  }
}

void Enemy::Start() {
  LivingEntity::Start();
  if (vigil::FightController* fighter = FightController.get()) fighter->SetHitColliders(false, 0);
}

void Enemy::Update() {
  // Counted before the early return and in each state, so the wait also runs down during a fight
  // or while the hero is dead. It may end a little below zero, which the <= 0 test in HitOrChase
  // accepts.
  if (_punchCooldown > 0) _punchCooldown -= Time::deltaTime();
  if (PlayerControl* hero = PlayerControl::Instance; hero && hero->IsDead()) return;
  if (_state != EnemyStates::InFight) CheckState();
}

float Enemy::DistanceToHero() const {
  const Transform* hero = Player.get();
  // Infinity lies beyond any finite radius, so a missing hero reads as out of range and not as
  // standing at distance 0.
  if (!hero) return std::numeric_limits<float>::infinity();
  return glm::distance(transform().position(), hero->position());
}

void Enemy::CheckState() {
  if (Dead || !Player) return;
  const float d = DistanceToHero();
  switch (_state) {
    case EnemyStates::Walking: {
      FightManager* manager = FightManager::Instance;
      const bool fight = manager && manager->IsFight();
      // Without a manager the distance alone decides; with one, no fight may be running and it
      // must want another chaser. The edge belongs to chasing: at exactly 10 with a radius of 10
      // the chase starts, and the Chasing case gives up only above 10, so the two states do not
      // alternate there.
      if (d <= AggroRadius && !fight && (!manager || manager->StreetChaserWanted()))
        SwitchState(EnemyStates::Chasing);
      break;
    }
    case EnemyStates::Chasing: {
      if (d > AggroRadius) {
        SwitchState(EnemyStates::Walking);
        break;
      }
      // Without an agent the straight line alone tells.
      const NavMeshAgent* agent = NavAgent();
      // Arriving only changes the state; the first punch is considered at the next CheckState.
      if (agent ? agent->HasArrived(d) : d <= StoppingDistance) {
        SwitchState(EnemyStates::CanHit);
      } else {
        MoveToPlayer();
      }
      break;
    }
    case EnemyStates::CanHit:
      HitOrChase(d);
      break;
    case EnemyStates::Waiting:
    case EnemyStates::InFight:
    case EnemyStates::Staying:
      break;
  }
}

void Enemy::HitOrChase(float d) {
  if (d > PlayerStats::MaximumFightDistance) {
    SwitchState(EnemyStates::Chasing);
  } else if (vigil::FightController* fighter = FightController.get();
             fighter && fighter->CanHit() && _punchCooldown <= 0) {
    fighter->Hit();
    // Hit need not lead to an attack, so the wait starts only once the fighter is seen Attacking.
    // Otherwise the cool-down stays at or below zero and the next frame may try again.
    if (fighter->CurrentState() == FighterStates::Attacking) _punchCooldown = StreetPunchDelay;
  }
}

// There is no test for an unchanged state: switching to the current one runs its entry actions
// again.
void Enemy::SwitchState(EnemyStates state) {
  Animator* anim = Anim.get();
  NavMeshAgent* agent = NavAgent();
  FightManager* manager = FightManager::Instance;
  switch (state) {
    case EnemyStates::CanHit:
      if (anim) anim->SetTrigger(AnimIdleHash);
      break;
    case EnemyStates::Chasing:
      if (anim) anim->SetTrigger(AnimRunHash);
      if (agent) agent->SetSpeed(RunSpeed);
      if (manager) manager->AddFighterToList(this);
      break;
    case EnemyStates::Walking:
      if (anim) anim->SetTrigger(AnimWalkHash);
      if (agent) agent->SetSpeed(WalkSpeed);
      // The chase pointed the agent at the hero through MoveToPlayer, so the route's goal has to
      // be set again.
      SetDestination(CurrentDestination.get());
      if (manager) manager->RemoveFighterFromList(this);
      break;
    case EnemyStates::Waiting:
    case EnemyStates::InFight:
    case EnemyStates::Staying:
      break;
  }
  // Written last, so during the entry actions, the manager's list calls included, State() still
  // gives the state being left.
  _state = state;
}

void Enemy::MoveToPlayer() {
  if (Dead) return;
  NavMeshAgent* agent = NavAgent();
  if (const Transform* hero = Player.get(); agent && hero) agent->SetDestination(hero->position());
}

void Enemy::WaitForEndFight() { SwitchState(EnemyStates::Walking); }

void Enemy::OnFight(bool fight) {
  if (FightAiBehaviour* ai = _fightBehaviour.get()) {
    ai->OnFight(fight);
    // A punch thrown just before the fight began is this fight's first: the next one keeps the
    // rhythm instead of following it at once.
    if (fight) ai->HoldAttack(_punchCooldown);
  }
  if (vigil::FightController* fighter = FightController.get())
    fighter->StartFight(fight, Player.get());
  if (Animator* anim = Anim.get()) anim->SetApplyRootMotion(fight);
  if (fight) {
    // The fight's steps are the animation's root motion; a held agent would pin the body to the
    // walkers' part of the mesh (a hero on the road could never be reached), so it rests off.
    if (NavMeshAgent* agent = NavAgent(); agent && agent->isActiveAndEnabled()) {
      agent->SetStopped(true);
      agent->SetEnabled(false);
    }
    // The HUD takes a fraction: 25 health left of 100 gives 0.25. A starting health of zero gives
    // 0 instead of a division by zero.
    if (UIManager* hud = UIManager::Instance)
      hud->SetEnemyHealth(StartingHealth > 0 ? Health / StartingHealth : 0);
    ShowHealthbar(false);
    for (const Ref<Collider>& r : _colls) {
      if (Collider* c = r.get()) c->SetEnabled(false);
    }
  } else {
    // Switched on before the route's goal is set below. A dead enemy's agent is left as it is.
    if (NavMeshAgent* agent = NavAgent(); agent && !Dead) agent->SetEnabled(true);
    SetDestination(CurrentDestination.get());
  }
  _isFighting = fight;
  // A living enemy comes out of a fight chasing, and the next CheckState settles the rest: beyond
  // AggroRadius it goes back to Walking. A dead one keeps the state it died in.
  if (!Dead) SwitchState(fight ? EnemyStates::InFight : EnemyStates::Chasing);
}

void Enemy::TakeDamage(float damage) {
  // The base call comes first, so the fraction sent to the HUD uses Health as this hit leaves it.
  LivingEntity::TakeDamage(damage);
  if (!_isFighting) return;
  // The HUD shows the opponent's health; the bar over its head stays hidden in the fight.
  ShowHealthbar(false);
  if (UIManager* hud = UIManager::Instance)
    hud->SetEnemyHealth(StartingHealth > 0 ? Health / StartingHealth : 0);
}

void Enemy::Die() {
  // Once Dead is set a further call does nothing, so the rewards and the delayed EndFight are not
  // repeated.
  if (Dead) return;
  LivingEntity::Die();
  // OnFight(true) switched these colliders off; the falling body needs them back.
  for (const Ref<Collider>& r : _colls) {
    if (Collider* c = r.get()) c->SetEnabled(true);
  }
  // A body on the ground throws no more punches: the AI stops and the fists go cold.
  if (FightAiBehaviour* ai = _fightBehaviour.get()) ai->OnFight(false);
  if (vigil::FightController* fighter = FightController.get()) fighter->SetHitColliders(false, 0);
  if (FightManager* manager = FightManager::Instance) manager->RemoveFighterFromList(this);
  Invoke("EndFight", EndFightDelay);
}

void Enemy::EndFight() {
  if (FightManager* manager = FightManager::Instance; manager && manager->IsFight())
    manager->StartFight(false);
  // Cleared even when no fight is running any more, so the HUD bar stops following this enemy in
  // either case.
  _isFighting = false;
}

void Enemy::SetStatusPoints() {
  PlayerStats::SetStatus(PlayerStats::Status() + 1);
  PlayerStats::SetEnemiesKilled(PlayerStats::SaturatingAdd(PlayerStats::EnemiesKilled(), 1));
}

}  // namespace vigil
