#pragma once

namespace vigil {
// Registers the audio components (AudioSource) for scene data.
void RegisterAudioPlatformTypes();
}  // namespace vigil
