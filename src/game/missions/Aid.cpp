/*
 * Carries out the effect of taking an aid kit, which the base class runs once before destroying
 * the kit.
 */
#include "game/missions/Aid.h"

#include "game/city/Mayor.h"
#include "game/hero/PlayerControl.h"
#include "game/missions/Pickups.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

namespace vigil {

void Aid::Reflect(ClassBuilder& b) { CollectableObject::Reflect(b); }

void Aid::WhatToDo() {
  // Without a hero only the healing is skipped; the sound and effect are still requested.
  if (PlayerControl* hero = PlayerControl::Instance) hero->RestoreHealth();
  pickups::PlaySound(SoundManager::SoundName::Aid);
  pickups::SpawnEffect(Mayor::Instance ? Mayor::Instance->AidsParticleEffect.get() : nullptr,
                       "AidsParticleEffect", Trns->position());
}

}  // namespace vigil
