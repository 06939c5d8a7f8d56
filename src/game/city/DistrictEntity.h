#pragma once
// Base of everything that walks or drives along a district's loop (civilians, thugs, cars).
// The spawning district calls Init with the first waypoint; each time the entity's trigger
// contact reaches its current destination (a collider tagged with the entity's waypoint tag
// that carries a DistrictWaypoint), it asks its district for the next one. Subclasses steer a
// navigation agent in SetDestination and halt it in Stop; the base only records the
// destination and never moves.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class BaseDistrict;
class ClassBuilder;
class Collider;
class DistrictWaypoint;

class DistrictEntity : public Component {
 public:
  Ref<BaseDistrict> DistrictParent;         // the district that spawned it; none when placed by hand
  Ref<DistrictWaypoint> CurrentDestination;  // the waypoint it is heading for, or none

  // Sets the district and the waypoint tag, then SetDestination(firstDestination).
  void Init(BaseDistrict* districtParent, DistrictWaypoint* firstDestination, const std::string& waypointTag);
  // Re-issues the current destination (movement restarts after a fight or a switch-on).
  void ResetDestination();

  // Halts the entity for a fight. The base does nothing.
  virtual void Stop();
  // Waypoint arrival: see the class comment. A waypoint passed on the way is ignored; a tagged
  // collider without a DistrictWaypoint logs "Object with tag {tag} must have a
  // 'DistrictWaypoint' component.".
  void OnTriggerEnter(Collider& other) override;

  const std::string& waypointTag() const { return _waypointTag; }

  static void Reflect(ClassBuilder& b);

 protected:
  // Heads for the district's next waypoint after the current one.
  virtual void OnTargetReached();
  // Records `waypoint` (none: steer nowhere). Overrides also steer their agent to it.
  virtual void SetDestination(DistrictWaypoint* waypoint);

  std::string _waypointTag;
};

}  // namespace vigil
