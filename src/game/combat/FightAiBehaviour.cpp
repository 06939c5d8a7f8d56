/*
 * Fights for an enemy by polling its FightController's state each frame and answering with Move,
 * Hit or Block. Update owns two countdowns, one between punches and one for the raised guard, and
 * HoldAttack can load the first from outside. Being hit only marks a guard as pending; it goes up
 * once the fighter is back in Normal, ahead of any step or punch.
 */
#include "game/combat/FightAiBehaviour.h"

#include <algorithm>

#include "game/combat/FightController.h"
#include "game/hero/PlayerControl.h"
#include "game/hero/PlayerStats.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

namespace vigil {

void FightAiBehaviour::Reflect(ClassBuilder& b) {
  b.Field("BlockTime", &FightAiBehaviour::BlockTime, 0, 60)
      .Field("AttackDelayTime", &FightAiBehaviour::AttackDelayTime, 0, 60)
      .Field("CatchUpFrom", &FightAiBehaviour::CatchUpFrom, 0.01, 100)
      .Field("MaxCatchUp", &FightAiBehaviour::MaxCatchUp, 1, 100);
}

void FightAiBehaviour::Awake() {
  _fightController = GetComponent<FightController>();
  _trns = &transform();
  _blockTimer = BlockTime;  // the scene's own guard time, read after construction
  if (!_fightController)
    Log::Error("FightAiBehaviour on '" + gameObject().Path() +
               "': no FightController on the object");
}

void FightAiBehaviour::Start() {
  _maxDist = PlayerStats::MaximumFightDistance;
  _minDist = PlayerStats::MinimumFightDistance;
  if (PlayerControl* hero = PlayerControl::Instance) _playerTrns = &hero->transform();
}

void FightAiBehaviour::OnFight(bool fight) {
  _isFight = fight;
  // The animator's speed applies to whatever it plays, so a catch-up rate left in place would
  // carry on after the fight.
  if (!fight) SetStepSpeed(1);
}

void FightAiBehaviour::SetStepSpeed(float speed) {
  if (Animator* anim = GetComponent<Animator>()) anim->speed = speed;
}

void FightAiBehaviour::HoldAttack(float seconds) {
  if (seconds <= 0) return;
  // The longer wait wins: with 1.5 s left, a request for 0.5 s changes nothing, while one for 2 s
  // raises it to 2.
  if (_attack && _attackTimer >= seconds) return;
  _attack = true;
  _attackTimer = seconds;
}

void FightAiBehaviour::Update() {
  FightController* fighter = _fightController.get();
  if (!_isFight || !fighter) return;
  const float dt = Time::deltaTime();
  if (_attack) {
    // Counted before the state is looked at, so the wait also shrinks while the fighter attacks,
    // blocks or reels.
    _attackTimer -= dt;
    if (_attackTimer <= 0) _attack = false;
  }
  switch (fighter->CurrentState()) {
    case FighterStates::Normal:
      if (_block) {
        DoBlock();
        _block = false;
      } else {
        DoMove();
      }
      break;
    case FighterStates::Blocking:
      _blockTimer -= dt;
      if (_blockTimer <= 0) {
        _blockTimer = BlockTime;
        Unblock();
      }
      break;
    case FighterStates::Damaged:
      // Repeated on each damaged frame, so several hits in a row still leave one pending guard
      // with its full time.
      _block = true;
      _blockTimer = BlockTime;
      break;
    case FighterStates::Attacking:
    case FighterStates::Dead:
      break;
  }
}

void FightAiBehaviour::DoMove() {
  FightController* fighter = _fightController.get();
  Transform* self = _trns.get();
  Transform* hero = _playerTrns.get();
  if (!fighter || !self || !hero) return;
  const float d = glm::distance(self->position(), hero->position());
  // The cool-down outranks distance: just after a punch the enemy backs off even when the hero is
  // out of reach.
  if (_attack || d < _minDist) {
    SetStepSpeed(1);
    fighter->Move(true, -1);
  } else if (d > _maxDist) {
    // With CatchUpFrom 2 and MaxCatchUp 2.5, a distance of 1.5 gives 0.75, raised to 1; 3 gives
    // 1.5; 6 gives 3, cut to 2.5.
    SetStepSpeed(std::clamp(d / CatchUpFrom, 1.0f, MaxCatchUp));
    fighter->Move(true, +1);
  } else {
    SetStepSpeed(1);
    fighter->Move(false, 0);
    fighter->Hit();
    // The wait starts whether or not Hit led to an attack, so a refused punch is not retried each
    // frame.
    _attack = true;
    _attackTimer = AttackDelayTime;
  }
}

void FightAiBehaviour::DoBlock() {
  if (FightController* fighter = _fightController.get()) fighter->Block(true);
}

void FightAiBehaviour::Unblock() {
  if (FightController* fighter = _fightController.get()) fighter->Block(false);
}

}  // namespace vigil
