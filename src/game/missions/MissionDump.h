#pragma once
#include <nlohmann/json.hpp>

namespace vigil {
class Engine;
// The state dump's "mission": whether one runs (`active`), the stored current mission id
// (`current`), the running stage's id (`stage`, -1 before the first start) and the events it
// still misses (`eventsLeft`), the zone warning's seconds left (`zoneCountdown`, -1 while the
// hero is inside), whether a start marker stands (`marker`), the living mission guards
// (`guards`, and `guardStates` in scene order) and the one nearest the hero (`nearestGuard`: name,
// position, distance, state).
nlohmann::json MissionDump(const Engine& engine);
// The dump's "ui.dialog": the mission dialog's `shown` flag, the page index, the page count
// and the page's text.
nlohmann::json DialogDump();
}  // namespace vigil
