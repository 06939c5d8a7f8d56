#pragma once
// The fight's part of the state dump: {"active", "fighters" (how many enemies are listed),
// "buttonLit", "camera" ("fight" or "main"), "opponent" ({name, state, health} of the running
// or last fight's opponent, or null), "heroFighterState"}; null without a fight manager.
#include <nlohmann/json.hpp>

namespace vigil {
nlohmann::json FightDump();
}  // namespace vigil
