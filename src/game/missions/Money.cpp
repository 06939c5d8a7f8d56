#include "game/missions/Money.h"

#include "game/hero/PlayerStats.h"
#include "game/interface/UIManager.h"
#include "game/missions/Pickups.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"

namespace vigil {

void Money::Reflect(ClassBuilder& b) { CollectableObject::Reflect(b); }

void Money::WhatToDo() {
  PlayerStats::AddMoney(Random::Range(MinAmount, MaxAmount));
  if (UIManager* hud = UIManager::Instance) hud->SetMoney();
  pickups::PlaySound(SoundManager::SoundName::Cash);
}

}  // namespace vigil
