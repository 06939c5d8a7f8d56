#pragma once
#include <nlohmann/json.hpp>

namespace vigil {
// The state dump's "mission": whether one runs (`active`), the stored current mission id
// (`current`), the running stage's id (`stage`, -1 before the first start) and the events it
// still misses (`eventsLeft`), the zone warning's seconds left (`zoneCountdown`, -1 while the
// hero is inside), and whether a start marker stands (`marker`).
nlohmann::json MissionDump();
// The dump's "ui.dialog": the mission dialog's `shown` flag, the page index, the page count
// and the page's text.
nlohmann::json DialogDump();
}  // namespace vigil
