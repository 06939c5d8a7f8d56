/*
 * Makes AudioSource known to the type registry under the name "AudioSource".
 */
#include "platform/audio/AudioPlatformTypes.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterAudioPlatformTypes() { TypeRegistry::Register<AudioSource>("AudioSource"); }

}  // namespace vigil
