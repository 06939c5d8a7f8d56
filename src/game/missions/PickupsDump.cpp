/*
 * Counts three kinds of pickups with a fresh scene search on each call and returns the numbers as
 * one JSON object.
 */
#include "game/missions/PickupsDump.h"

#include "game/missions/Aid.h"
#include "game/missions/HiddenObject.h"
#include "game/missions/Money.h"
#include "platform/core/Engine.h"

namespace vigil {

nlohmann::json PickupsDump(const Engine& engine) {
  return {{"money", engine.FindObjectsOfType<Money>().size()},
          {"aid", engine.FindObjectsOfType<Aid>().size()},
          {"hiddenObjects", engine.FindObjectsOfType<HiddenObject>().size()}};
}

}  // namespace vigil
