#pragma once
#include <nlohmann/json.hpp>

namespace vigil {
// The state dump's "minimap": {"items": [{"name", "icon": [x, y] anchored position on the map,
// "rotation": degrees about the screen axis}, ...]} in registration order; null without a
// minimap.
nlohmann::json MinimapDump();
}  // namespace vigil
