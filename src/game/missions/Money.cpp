/*
 * Pays a random sum when the base class reports the hero's touch; the money is added before the
 * HUD is told to refresh.
 */
#include "game/missions/Money.h"

#include <string>

#include "game/hero/PlayerStats.h"
#include "game/interface/UIManager.h"
#include "game/missions/Pickups.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"

namespace vigil {

void Money::Reflect(ClassBuilder& b) {
  CollectableObject::Reflect(b);
  b.Field("MinAmount", &Money::MinAmount, 0, 1e6).Field("MaxAmount", &Money::MaxAmount, 1, 1e6);
}

void Money::Awake() {
  // The base caches Trns here, and its Disable walks that pointer's children when the detector
  // volume enters or leaves, so this call must stay.
  CollectableObject::Awake();
  if (MaxAmount <= MinAmount)
    Log::Error("Money on '" + gameObject().Path() + "': MaxAmount " + std::to_string(MaxAmount) +
               " is not above MinAmount " + std::to_string(MinAmount) + "; it pays MinAmount");
}

void Money::WhatToDo() {
  PlayerStats::AddMoney(Random::Range(MinAmount, MaxAmount));
  if (UIManager* hud = UIManager::Instance) hud->SetMoney();
  pickups::PlaySound(SoundManager::SoundName::Cash);
}

}  // namespace vigil
