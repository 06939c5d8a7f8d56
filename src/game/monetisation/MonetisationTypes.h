#pragma once

namespace vigil {
// Registers the component types of src/monetisation with the type registry.
void RegisterMonetisationTypes();
}  // namespace vigil
