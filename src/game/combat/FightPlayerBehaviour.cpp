#include "game/combat/FightPlayerBehaviour.h"

#include "game/combat/FightController.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace vigil {

void FightPlayerBehaviour::Reflect(ClassBuilder& b) {
  b.Method("Attack", &FightPlayerBehaviour::Attack)
      .Method("Block", &FightPlayerBehaviour::Block)
      .Method("Move", &FightPlayerBehaviour::Move)
      .Method("StopMoving", &FightPlayerBehaviour::StopMoving);
}

void FightPlayerBehaviour::Start() {
  _fightController = GetComponent<FightController>();
  if (!_fightController)
    Log::Error("FightPlayerBehaviour on '" + gameObject().Path() +
               "': no FightController on the object");
}

FightController* FightPlayerBehaviour::Controller() const { return _fightController.get(); }

void FightPlayerBehaviour::Attack() {
  if (FightController* c = Controller()) c->Hit();
}

void FightPlayerBehaviour::Block(bool block) {
  _blockHeld = block;
  if (FightController* c = Controller()) c->Block(block);
}

void FightPlayerBehaviour::Update() {
  FightController* c = Controller();
  if (!_blockHeld || !c) return;
  if (!c->IsFight()) {
    _blockHeld = false;  // the fight is over: the hold belonged to it
    return;
  }
  if (c->CurrentState() == FighterStates::Normal) c->Block(true);
}

void FightPlayerBehaviour::Move(int direction) {
  if (FightController* c = Controller()) c->Move(true, direction);
}

void FightPlayerBehaviour::StopMoving() {
  if (FightController* c = Controller()) c->Move(false, 0);
}

}  // namespace vigil
