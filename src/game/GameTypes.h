#pragma once

namespace vigil {
// Registers every component type of the engine and of the game with the type registry, so
// scene data can name them. Call once at start-up (the app and the test runners do).
void RegisterAllTypes();
}  // namespace vigil
