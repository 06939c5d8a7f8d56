/*
 * Registers the sound hub and its two kinds of source by name; their shared base MAudioSource is
 * not registered itself.
 */
#include "game/audio/AudioTypes.h"

#include "game/audio/MusicBaseScript.h"
#include "game/audio/SoundBase.h"
#include "game/audio/SoundManager.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterAudioTypes() {
  TypeRegistry::Register<SoundManager>("SoundManager");
  TypeRegistry::Register<SoundBase>("SoundBase");
  TypeRegistry::Register<MusicBaseScript>("MusicBaseScript");
}

}  // namespace vigil
