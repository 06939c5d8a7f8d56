#pragma once
#include <nlohmann/json.hpp>

namespace vigil {
class Engine;
// The observable state as one JSON object: scene, time, timeScale, log, and the game's keys.
nlohmann::json BuildStateDump(const Engine& engine);
}  // namespace vigil
