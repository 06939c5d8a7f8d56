#pragma once
// One of the city's hidden objects (PlayerStats::TotalHidObjCount of them, as the HiddenObjectSet
// holding them checks), each with its own Index. Collected once for good: the stored flag
// "HiddenObject<Index>" keeps it inactive from the next scene start on. Taking it stores the
// flag, raises HiddenObjectsCollected, shows the Mayor's HidObjParticleEffect, the HUD's
// collected-count notice and plays HiddenObject.
#include "game/missions/CollectableObject.h"

namespace vigil {

class HiddenObject : public CollectableObject {
 public:
  int Index = 0;  // scene data: unique per hidden object

  void Awake() override;

  static void Reflect(ClassBuilder& b);

 protected:
  void WhatToDo() override;
};

}  // namespace vigil
