#pragma once
#include <nlohmann/json.hpp>

namespace vigil {
class Engine;
// The state dump's "pickups": how many money pickups, aid kits and hidden objects are left in
// the scene (active ones; a hidden object collected in an earlier run is inactive).
nlohmann::json PickupsDump(const Engine& engine);
}  // namespace vigil
