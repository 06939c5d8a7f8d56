#pragma once
// A district of the city's street life: a scene object whose direct children are waypoints
// (DistrictWaypoint) forming one closed loop walked in index order. It spawns entities at its
// waypoints (at the scene's top level, not as its children), hands each entity its next
// waypoint, halts and restarts them around fights, and switches itself and them off and on when
// its detector asks (Disable).
//
// Steps: Awake numbers and tags the child waypoints (their own Awake registers them in
// Waypoints); Start subscribes OnFight to the fight manager when one exists and spawns the first
// population: SpawnEntity(i) for every list position i. Start runs once, the first time the
// district is active; a district switched off at scene start spawns when first switched on.
//
// Configuration faults are logged and play goes on: a child without a waypoint ("District
// controller child must be a waypoint."), an index beyond the list, a gap in the loop.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class DistrictEntity;
class DistrictWaypoint;
class GameObject;
class Transform;

class BaseDistrict : public Component {
 public:
  // Waypoints in registration order (each adds itself in its Awake), not necessarily by index.
  std::vector<Ref<DistrictWaypoint>> Waypoints;
  // Every entity this district spawned that has not reported itself gone.
  std::vector<Ref<DistrictEntity>> EntityList;

  // "<grandparent name>: <parent name>", naming the district in messages (a missing ancestor
  // gives an empty name).
  std::string DistName() const;

  void Awake() override;
  void Start() override;

  // Switches the district's object and every listed entity off (true) or on (false); switching
  // on re-issues each entity's current destination. Any time after Awake.
  virtual void Disable(bool disable);
  // Called by an entity that dies. The base ignores it.
  virtual void OnEntityDisapeared(DistrictEntity* entity);

  // The waypoint after `reachedWaypoint` in the loop: index + 1, wrapping to 0; the earliest
  // registered waypoint with that index. None (logged "No waypoint with index {n} at {DistName}")
  // when the loop has a gap; none without a log when `reachedWaypoint` is none.
  DistrictWaypoint* GetNextWaypoint(const DistrictWaypoint* reachedWaypoint) const;
  // Appends to Waypoints (called by a waypoint's Awake).
  void AddWaypoint(DistrictWaypoint* waypoint);
  // Fight start (true): Stop() on every entity; end (false): ResetDestination() on every entity.
  void OnFight(bool fight);

  // The tag the district gives its waypoints and its entities react to. Base: empty.
  virtual std::string GetWaypointTag() const;

  static void Reflect(ClassBuilder& b);

 protected:
  // Creates one entity at the waypoint at list position `waypointIndex` (negative: a random
  // one), with the waypoint's rotation, and sends it to the next waypoint of the loop. Nothing
  // is created when the index is beyond the list (logged), the district has no waypoints, or
  // there is no template (logged). Overridable: a populated district applies its cap.
  virtual void SpawnEntity(int waypointIndex);
  // The template to copy for the next entity; the base has none.
  virtual GameObject* GetEntityToSpawn();
  // Numbers the child waypoints 0..n-1 in child order and gives them GetWaypointTag().
  void SetWaypointIndices();

  Ref<Transform> _trns;
};

}  // namespace vigil
