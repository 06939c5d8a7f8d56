#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace vigil {
class Engine;
// The observable state as one JSON object: scene, time, timeScale, log, the game's keys, and
// "hash" (16 hex digits: a digest of the simulated state) with "hashes" (the same per category:
// transforms, bodies, agents, animators, prefs; see platform/SimulationHash.h).
// With `only`, just that top-level key (everything when empty).
nlohmann::json BuildStateDump(const Engine& engine, std::string_view only = {});
}  // namespace vigil
