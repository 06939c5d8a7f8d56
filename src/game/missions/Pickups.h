#pragma once
// Shared helpers of the pickups: the sound hub request and the Mayor's effect copies.
#include "game/audio/SoundManager.h"
#include "platform/core/Math.h"

namespace vigil {

class GameObject;

namespace pickups {
// Raises the hub's Play event when a hub exists.
void PlaySound(SoundManager::SoundName sound);
// A copy of `effect` (one of the Mayor's templates) at `at`. An unset template is logged as
// "Mayor on '<path>': <field> is not set"; without a Mayor nothing happens.
void SpawnEffect(GameObject* effect, const char* field, const Vec3& at);
}  // namespace pickups

}  // namespace vigil
