#pragma once
// The hero's fight controls: the on-screen Attack, Block (held), step left/right buttons call
// these, bound in the scene data, and forward them to the FightController on the same object.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class FightController;

class FightPlayerBehaviour : public Component {
 public:
  void Attack();                // Hit()
  void Block(bool block);       // Block(block)
  void Move(int direction);     // Move(true, direction): +1 towards the opponent, -1 away
  void StopMoving();            // Move(false, 0)

  void Start() override;
  static void Reflect(ClassBuilder& b);

 private:
  FightController* Controller() const;
  Ref<FightController> _fightController;
};

}  // namespace vigil
