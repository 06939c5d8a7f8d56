#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace vigil {
class Engine;
// The state dump's "ui" part the HUD knows: {"state": the GameStates name, "hud": {"health",
// "armor", "exp" (bars' fill 0..1), "expText", "level", "money" (labels as shown), "status"
// (the gauge's value 0..1)}, "latinLabels"}; only "latinLabels" without a HUD (the menu).
nlohmann::json HudDump(const Engine& engine);
// Names of the active labels whose drawn text (rich-text tags left out) holds a Latin letter,
// blank-separated; "" when none does. A Russian run should show none.
std::string LatinLabels(const Engine& engine);
}  // namespace vigil
