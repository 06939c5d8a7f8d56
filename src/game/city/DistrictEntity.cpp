/*
 * Moves an entity's destination along its district's loop, one waypoint per arrival. A trigger
 * contact that matches the current destination leads to OnTargetReached, which asks the district
 * for the next waypoint and passes it to the virtual SetDestination, where subclasses add their
 * steering.
 */
#include "game/city/DistrictEntity.h"

#include "game/city/BaseDistrict.h"
#include "game/city/DistrictWaypoint.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

namespace vigil {

void DistrictEntity::Reflect(ClassBuilder&) {}

void DistrictEntity::Init(BaseDistrict* districtParent, DistrictWaypoint* firstDestination,
                          const std::string& waypointTag) {
  // District and tag are set first, so an override of SetDestination already finds them in place.
  DistrictParent = districtParent;
  _waypointTag = waypointTag;
  SetDestination(firstDestination);
}

void DistrictEntity::ResetDestination() { SetDestination(CurrentDestination.get()); }

void DistrictEntity::Stop() {}

void DistrictEntity::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag(_waypointTag)) return;
  auto* waypoint = other.GetComponent<DistrictWaypoint>();
  if (!waypoint) {
    Log::Error("Object with tag " + _waypointTag + " must have a 'DistrictWaypoint' component.");
    return;
  }
  if (CurrentDestination.get() == waypoint) OnTargetReached();
}

void DistrictEntity::OnTargetReached() {
  BaseDistrict* district = DistrictParent.get();
  // An entity whose district is gone keeps its last destination rather than losing it.
  if (!district) return;
  // When the district has no next waypoint this records none, and later contacts then match
  // nothing until a new destination is set.
  SetDestination(district->GetNextWaypoint(CurrentDestination.get()));
}

void DistrictEntity::SetDestination(DistrictWaypoint* waypoint) { CurrentDestination = waypoint; }

}  // namespace vigil
