/*
 * Keeps a hidden object out of the scene once its Index is stored as collected, and records it
 * when the hero takes it.
 */
#include "game/missions/HiddenObject.h"

#include "game/city/Mayor.h"
#include "game/hero/PlayerStats.h"
#include "game/interface/UIManager.h"
#include "game/missions/Pickups.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/prefs/Prefs.h"

namespace vigil {

void HiddenObject::Reflect(ClassBuilder& b) {
  CollectableObject::Reflect(b);
  b.Field("Index", &HiddenObject::Index);
}

void HiddenObject::Awake() {
  // The base Awake runs first because it caches Trns, which WhatToDo needs for the effect's
  // position.
  CollectableObject::Awake();
  // A scene loaded only to be looked at (tools, load tests) may have no store to ask.
  if (Prefs::HasStore() && PlayerStats::IsHidObjCollected(Index)) gameObject().SetActive(false);
}

void HiddenObject::WhatToDo() {
  PlayerStats::OnHidObjCollected(Index);
  // Raised before the HUD notice is requested, so the new total is already in place. The base
  // class's taken flag keeps one pickup from counting twice.
  PlayerStats::SetHiddenObjectsCollected(PlayerStats::HiddenObjectsCollected() + 1);
  pickups::SpawnEffect(Mayor::Instance ? Mayor::Instance->HidObjParticleEffect.get() : nullptr,
                       "HidObjParticleEffect", Trns->position());
  if (UIManager* hud = UIManager::Instance) hud->ShowHiddenObjectsText();
  pickups::PlaySound(SoundManager::SoundName::HiddenObject);
}

}  // namespace vigil
