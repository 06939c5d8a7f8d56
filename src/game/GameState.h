#pragma once
#include <nlohmann/json.hpp>

namespace vigil {
class Engine;
// Adds the game's observable state to a state dump: "stats" (every stored hero stat by its
// key), "prefs" (the other stored keys) and the keys of the subsystems that exist.
void AddGameState(const Engine& engine, nlohmann::json& dump);
}  // namespace vigil
