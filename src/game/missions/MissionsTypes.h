#pragma once

namespace vigil {
// Registers the component types of src/game/missions with the type registry.
void RegisterMissionsTypes();
}  // namespace vigil
