#pragma once
// An enemy's side of a fight, through the same FightController operations the hero's controls
// use. It acts only while its enemy is the opponent of the running fight (OnFight(true)); its
// timers do not run otherwise. Each frame, by the fighter's state:
//   Normal   - raise a pending guard, else DoMove: back off while the 2 s attack cool-down
//              runs, step in beyond MaximumFightDistance (1.3), back off inside
//              MinimumFightDistance (1.0), otherwise stop, punch and start the cool-down.
//   Blocking - hold the guard for BlockTime (1 s), then lower it.
//   Damaged  - a guard is pending, its second counted from the frame it goes up.
//   Attacking, Dead - nothing.
// Stepping in from further than CatchUpFrom (the fight began with the enemy still some way
// off), the steps play faster, up to MaxCatchUp times, so that the player is not left tapping
// Attack at an opponent who takes seconds to arrive.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class FightController;
class Transform;

class FightAiBehaviour : public Component {
 public:
  float BlockTime = 1;        // seconds of game time the guard stays up
  float AttackDelayTime = 2;  // seconds of game time between punches
  float CatchUpFrom = 2.0f;   // metres from the hero
  float MaxCatchUp = 2.5f;    // step playback at most this many times faster

  // The enemy enters (true) or leaves (false) a fight.
  void OnFight(bool fight);
  // The next punch waits at least `seconds` of game time (a punch thrown just before the fight
  // began); a longer cool-down already running is kept.
  void HoldAttack(float seconds);
  bool isFight() const { return _isFight; }

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Reflect(ClassBuilder& b);

 private:
  void DoMove();
  void DoBlock();
  void Unblock();
  void SetStepSpeed(float speed);

  Ref<FightController> _fightController;
  Ref<Transform> _trns;
  Ref<Transform> _playerTrns;
  bool _isFight = false;
  bool _block = false;  // a guard is pending
  float _blockTimer = BlockTime;
  bool _attack = false;  // the attack cool-down runs
  float _attackTimer = 0;
  float _maxDist = 1.3f;
  float _minDist = 1.0f;
};

}  // namespace vigil
