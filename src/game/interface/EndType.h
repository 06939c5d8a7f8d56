#pragma once

namespace vigil {

// Why the end panel shows: the hero died outside a mission, died inside one, or the mission
// failed (the zone's countdown ran out). Scene data holds the numbers.
enum class EndType : int { HeroDeath = 0, MissionDeath = 1, MissionFailed = 2 };

}  // namespace vigil
