#pragma once
#include <nlohmann/json.hpp>

namespace vigil {
class Engine;
// The state dump's "ui" part the HUD knows: {"state": the GameStates name, "hud": {"health",
// "armor", "exp" (bars' fill 0..1), "expText", "level", "money" (labels as shown), "status"
// (the gauge's value 0..1)}}; an empty object without a HUD.
nlohmann::json HudDump(const Engine& engine);
}  // namespace vigil
