#pragma once

namespace vigil {
// Registers the component types of src/audio with the type registry.
void RegisterAudioTypes();
}  // namespace vigil
