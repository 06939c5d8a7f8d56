#pragma once
// The hero's fight controls: the on-screen Attack, Block (held), step left/right buttons call
// these, bound in the scene data, and forward them to the FightController on the same object.
// Block is held: a press that comes while the hero is still in a punch or a hit reaction (when
// the controller takes no guard) raises the guard as soon as he is back to Normal, for as long
// as the button stays down.
// A punch thrown while the opponent stands just out of reach (he backs off after each of his
// own punches) carries the hero in to the punching distance during the swing's first fifth of a
// second: a player who taps Attack as the tip says lands it instead of punching the air. The
// reach of that step is scene data (`_lungeRange`, 0 turns it off).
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
  void Lunge(float dt);

  Ref<FightController> _fightController;
  bool _blockHeld = false;
  float _lungeRange = 2.6f;  // farthest opponent a punch steps in to, metres
  float _lungeLeft = 0;      // seconds of the step still to go
};

}  // namespace vigil
