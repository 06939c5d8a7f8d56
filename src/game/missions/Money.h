#pragma once
// Money dropped by a dying character (LivingEntity copies the Mayor's MoneyPrefab): taking it
// adds MinAmount to MaxAmount - 1 money (50 to 99 unless the template says otherwise), refreshes
// the HUD's money and plays Cash. A template whose MaxAmount is not above MinAmount is logged
// when it wakes and pays MinAmount.
#include "game/missions/CollectableObject.h"

namespace vigil {

class Money : public CollectableObject {
 public:
  int MinAmount = 50;   // inclusive (template data)
  int MaxAmount = 100;  // exclusive (template data)

  void Awake() override;

  static void Reflect(ClassBuilder& b);

 protected:
  void WhatToDo() override;
};

}  // namespace vigil
