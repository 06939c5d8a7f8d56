#pragma once
// The hero's fight controls: the on-screen Attack, Block (held), step left/right buttons call
// these, bound in the scene data, and forward them to the FightController on the same object.
// Block is held: a press that comes while the hero is still in a punch or a hit reaction (when
// the controller takes no guard) raises the guard as soon as he is back to Normal, for as long
// as the button stays down.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class FightController;

class FightPlayerBehaviour : public Component {
 public:
  void Attack();             // Hit()
  void Block(bool block);    // Block(block)
  void Move(int direction);  // Move(true, direction): +1 towards the opponent, -1 away
  void StopMoving();         // Move(false, 0)

  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder& b);

 private:
  FightController* Controller() const;
  Ref<FightController> _fightController;
  bool _blockHeld = false;
};

}  // namespace vigil
