#pragma once
// The street thug: a living entity that walks its district's route until the hero comes within
// AggroRadius while no fight runs, then runs at him (joining the fight manager's list, which
// lights the fight button), punches him when close, and stands back onto its route when he gets
// away or another enemy becomes the opponent. Chosen as the opponent it rests its state machine
// and its FightAiBehaviour fights. Its death pays the thug's rule (status +1, one more enemy
// killed) besides the living entity's rewards, and ends the running fight 2 s of game time
// later, whoever the opponent was. Mission enemies build on it.
//
// The state machine rests while the hero is dead. Companions on the same object: FightController
// and FightAiBehaviour (both required; a missing one is logged at set-up and that part of the
// behaviour is skipped), NavMeshAgent, Animator with the triggers "Walk", "Idle", "Run".
#include <vector>

#include "game/combat/EnemyStates.h"
#include "game/combat/LivingEntity.h"

namespace vigil {

class Collider;
class FightAiBehaviour;
class FightController;

class Enemy : public LivingEntity {
 public:
  float EndFightDelay = 2;  // seconds of game time from death to the fight's end

  Enemy() {
    AggroRadius = 10;
    WalkSpeed = 2;
    RunSpeed = 5;
  }

  int EnemyIndex = 0;      // which opponent portrait the HUD shows (tunable)
  float AggroRadius = 10;  // world units: noticed within it, given up beyond it (tunable)
  // Seconds of game time between two punches thrown at the hero outside a fight (tunable; the
  // fight AI's own rhythm by default). Outside a fight a punch plays no hit reaction, so
  // without it an enemy at the hero would punch back to back.
  float StreetPunchDelay = 2;
  Ref<vigil::FightController> FightController;  // the fighter on this object (Awake)

  // The state machine's state (starts Walking). Run-time only: scene data cannot set it, and
  // it changes only through SwitchState.
  EnemyStates State() const { return _state; }
  // The fight hand-over's flag: from OnFight(true) to OnFight(false) or EndFight the HUD's
  // opponent bar follows this enemy's health. It is not the InFight state: an opponent killed
  // keeps it until the fight ends (its state stays InFight after that), and an opponent replaced
  // mid-fight by another StartFight(true) keeps it while its state machine walks or waits.
  bool isFighting() const { return _isFighting; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void TakeDamage(float damage) override;
  void Die() override;
  // Status +1, EnemiesKilled +1.
  void SetStatusPoints() override;

  // The per-frame state check (see the class comment); nothing once dead.
  virtual void CheckState();
  // Entry actions, then the state := state.
  virtual void SwitchState(EnemyStates state);
  // Called by name 2 s after death: ends a running fight.
  virtual void EndFight();
  // Another enemy became the opponent: back to the route (and off the list).
  virtual void WaitForEndFight();
  // Unless dead, the agent heads for the hero's current position.
  void MoveToPlayer();
  // Chosen as the opponent (true) or the fight is over (false); see the fight manager.
  void OnFight(bool fight);

  static void Reflect(ClassBuilder& b);

 protected:
  // Records the state without entry actions: for SwitchState overrides, which hold their own.
  void RecordState(EnemyStates state) { _state = state; }
  float DistanceToHero() const;
  // In reach of the hero (CanHit) at distance `d`: back to chasing once he is beyond the fight
  // distance, else a punch whenever the fighter can throw one.
  void HitOrChase(float d);

  Ref<FightAiBehaviour> _fightBehaviour;
  int AnimWalkHash = 0, AnimIdleHash = 0, AnimRunHash = 0;
  std::vector<Ref<Collider>> _colls;  // body colliders: every non-trigger one below the root
  bool _isFighting = false;
  float _punchCooldown = 0;  // game seconds until the next punch outside a fight may start

 private:
  EnemyStates _state = EnemyStates::Walking;
};

}  // namespace vigil
