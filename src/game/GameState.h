#pragma once
#include <nlohmann/json.hpp>

namespace vigil {
// Adds the game's observable state to a state dump: "stats" (every stored hero stat by its
// key), "prefs" (the other stored keys) and the keys of the subsystems that exist.
void AddGameState(nlohmann::json& dump);
}  // namespace vigil
