#pragma once
// The hero's part of the state dump and the input scripts' teleport.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Math.h"

namespace vigil {

// {"state": "Normal"|"Fly"|"Aim"|"Shooting"|"Falling"|"Fighting"|"Dead",
//  "position": [x, y, z], "grounded": bool, "sprinting": bool}; null when there is no hero.
nlohmann::json HeroDump();

// {"shooting": bool, "aim": {"kind": "entity"|"pull"|"miss", "distance": d, "name": s},
//  "last": {"kind": "none"|"entity"|"pull"|"miss", "endDistance": d}}: whether the hero's hook
// is in a shot, what a shot along the view would do now, and how the last shot ended (how far
// the dragged body or the pulled hero stopped from where it was brought); null without a hook.
nlohmann::json HookDump(const class Engine& engine);

// Puts the hero at `position` (world), at rest, and settles the orbit camera behind it. False
// with `err` set when there is no hero or the position is not finite.
bool TeleportHero(const Vec3& position, std::string& err);

}  // namespace vigil
