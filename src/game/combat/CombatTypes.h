#pragma once

namespace vigil {
// Registers the component types of src/combat with the type registry.
void RegisterCombatTypes();
}  // namespace vigil
