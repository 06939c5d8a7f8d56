/*
 * Lets pickups ask for a sound or an effect without checking first whether the scene has a hub or
 * a Mayor.
 */
#include "game/missions/Pickups.h"

#include "game/city/Mayor.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace vigil::pickups {

void PlaySound(SoundManager::SoundName sound) {
  if (SoundManager* hub = SoundManager::Instance) hub->PlaySound(sound);
}

void SpawnEffect(GameObject* effect, const char* field, const Vec3& at) {
  // Comes before the template check, whose error text needs the Mayor's path.
  if (!Mayor::Instance) return;
  if (!effect) {
    Log::Error("Mayor on '" + Mayor::Instance->gameObject().Path() + "': " + field + " is not set");
    return;
  }
  Instantiate(*effect, at, Quat(1, 0, 0, 0));
}

}  // namespace vigil::pickups
