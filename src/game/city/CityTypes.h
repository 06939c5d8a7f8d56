#pragma once

namespace vigil {
// Registers the component types of src/city with the type registry.
void RegisterCityTypes();
}  // namespace vigil
