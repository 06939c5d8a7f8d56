#pragma once
// Money dropped by a dying character (LivingEntity copies the Mayor's MoneyPrefab): taking it
// adds 50 to 99 money, refreshes the HUD's money and plays Cash.
#include "game/missions/CollectableObject.h"

namespace vigil {

class Money : public CollectableObject {
 public:
  static constexpr int MinAmount = 50;   // inclusive
  static constexpr int MaxAmount = 100;  // exclusive

  static void Reflect(ClassBuilder& b);

 protected:
  void WhatToDo() override;
};

}  // namespace vigil
