#pragma once
// A civilian: a living entity with no behaviour of its own; it walks its district's loop.
#include "game/combat/LivingEntity.h"

namespace vigil {

class Human : public LivingEntity {
 public:
  Human() {
    WalkSpeed = 2;
    RunSpeed = 5;
  }
  static void Reflect(ClassBuilder& b);
};

}  // namespace vigil
