#include "game/audio/AudioTypes.h"

#include "game/audio/SoundManager.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterAudioTypes() { TypeRegistry::Register<SoundManager>("SoundManager"); }

}  // namespace vigil
