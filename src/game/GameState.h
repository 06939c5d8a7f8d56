#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

namespace vigil {
class Engine;
// Adds the game's observable state to a state dump: "stats" (every stored hero stat by its
// key), "prefs" (the other stored keys) and the keys of the subsystems that exist. With `only`,
// just that top-level key (so a script's condition does not build the whole dump).
void AddGameState(const Engine& engine, nlohmann::json& dump, std::string_view only = {});

// Seeds the random source and puts back what the game keeps for the whole app run (the colours
// the palette has handed out), so that a run started in a process that already played one plays
// exactly as the first did. For tests and benchmarks that run the game scene more than once.
void BeginFreshRun(uint64_t seed);
}  // namespace vigil
