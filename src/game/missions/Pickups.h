#pragma once
// Shared helpers of the pickups: the sound hub request and the Mayor's effect copies.
#include <string>

#include "game/audio/SoundManager.h"
#include "platform/core/Math.h"

namespace vigil {

class GameObject;

namespace pickups {
// Raises the hub's Play event when a hub exists.
void PlaySound(SoundManager::SoundName sound);
// A copy of `effect` (a Mayor template, may be unset) at `at`; an unset template is logged once
// per call naming `field` on the Mayor; no Mayor is silent.
void SpawnEffect(GameObject* effect, const char* field, const Vec3& at);
}  // namespace pickups

}  // namespace vigil
