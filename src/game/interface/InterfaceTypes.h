#pragma once

namespace vigil {
// Registers the component types of src/ui (the interface subsystem) with the type registry.
void RegisterInterfaceTypes();
}  // namespace vigil
