#pragma once
// An aid kit placed in the city: taking it refills the hero's health (even when full), plays Aid
// and shows the Mayor's AidsParticleEffect where it lay. Not remembered: a reload brings it back.
#include "game/missions/CollectableObject.h"

namespace vigil {

class Aid : public CollectableObject {
 public:
  static void Reflect(ClassBuilder& b);

 protected:
  void WhatToDo() override;
};

}  // namespace vigil
