#pragma once

namespace vigil {
// Registers the engine's own component types (colliders, renderers, widgets, ...).
void RegisterPlatformTypes();
}  // namespace vigil
