#pragma once
// The menu's keys of the state dump: {"panel": "progress" | "menu" | "loading" | "",
// "progress": the launch progress 0..1}, or null outside the menu scene.
#include <nlohmann/json.hpp>

namespace vigil {
nlohmann::json MenuDump();
}  // namespace vigil
