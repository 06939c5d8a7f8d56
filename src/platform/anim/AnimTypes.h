#pragma once

namespace vigil {
// Registers the animation components (Animator) for scene data.
void RegisterAnimTypes();
}  // namespace vigil
