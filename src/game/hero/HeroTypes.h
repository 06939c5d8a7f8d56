#pragma once

namespace vigil {
// Registers the component types of src/hero with the type registry.
void RegisterHeroTypes();
}  // namespace vigil
