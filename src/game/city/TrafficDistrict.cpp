/*
 * Supplies the two choices that are particular to a car district: the tag of its waypoints and a
 * random car prefab from the Mayor.
 */
#include "game/city/TrafficDistrict.h"

#include "game/city/Mayor.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"

namespace vigil {

void TrafficDistrict::Reflect(ClassBuilder& b) { BaseDistrict::Reflect(b); }

std::string TrafficDistrict::GetWaypointTag() const { return Mayor::TrafficWaypointsTag; }

GameObject* TrafficDistrict::GetEntityToSpawn() {
  Mayor* mayor = Mayor::Instance;
  if (!mayor || mayor->TrafficPrefabs.empty()) return nullptr;
  // Range excludes n, so the draw is a valid index; an empty list has already returned above.
  const int n = static_cast<int>(mayor->TrafficPrefabs.size());
  return mayor->TrafficPrefabs[static_cast<size_t>(Random::Range(0, n))].get();
}

}  // namespace vigil
