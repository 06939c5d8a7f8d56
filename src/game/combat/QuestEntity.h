#pragma once
// A mission guard: an Enemy placed with a mission's stage objects instead of being spawned by a
// district. It belongs to no district and walks no route; it holds a post (where it stands when
// it starts). Within AggroRadius of the hero it takes the fight stance, stops and joins the
// fight manager's list with its fellows (whether or not a fight runs); the fight manager sends
// the listed guards at the hero one at a time (FightManager::OnQuestFightUpdated -> Chase). Out
// of range it leaves the list and walks back to its post. Its death reports "EnemyDead" to the
// mission manager once; the rewards and the fight's end 2 s later are the Enemy's.
//
// States (EnemyStates): Walking = back to the post; Staying = at the post; Waiting = listed, in
// fight stance, holding position; Chasing; CanHit; InFight. It starts in Walking with no entry
// action, so its first check takes it to Staying (or to Waiting with the hero near).
#include "game/combat/Enemy.h"
#include "platform/core/Math.h"

namespace vigil {

class ClassBuilder;

class QuestEntity : public Enemy {
 public:
  // Chasing, CanHit or InFight: the guard is the one after the hero.
  bool IsChasing() const {
    return State() == EnemyStates::Chasing || State() == EnemyStates::CanHit || State() == EnemyStates::InFight;
  }
  const Vec3& originPoint() const { return _originPoint; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

  void CheckState() override;
  void SwitchState(EnemyStates state) override;
  // The agent resumes towards `targetPos`.
  void MoveTo(const Vec3& targetPos);
  // Sent at the hero by the fight manager.
  void Chase();
  // Another enemy became the opponent: hold position in the fight stance, listed.
  void WaitForEndFight() override;
  // The Enemy's fight end, then the fight manager sends the next guard.
  void EndFight() override;
  // Once: the Enemy's death, then "EnemyDead" for the running mission.
  void Die() override;

  float PostReachedDistance = 1.5f;  // world units from the post
  float RepathDistance = 0.5f;       // world units the target moves before a new path

  static void Reflect(ClassBuilder& b);

 protected:
  // Mission guards ignore district waypoints.
  void SetDestination(DistrictWaypoint* waypoint) override;
  void OnTargetReached() override;
  // Turns the body about the vertical towards the hero.
  void FaceHero();

  Vec3 _originPoint{0};
};

// A guard that never leaves its post: in the fight stance from its start, agent stopped, facing
// the hero until it dies (then it reports "EnemyDead" like any guard). It has no state machine:
// SwitchState only records the state, so it never joins the fighters list by itself. The roof
// guard of the hook stage is one.
class QuestEntityRanged : public QuestEntity {
 public:
  void Start() override;
  void Update() override;
  void CheckState() override {}
  void SwitchState(EnemyStates state) override { RecordState(state); }

  static void Reflect(ClassBuilder& b);
};

}  // namespace vigil
