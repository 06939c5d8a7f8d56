#pragma once
// A district of cars on a road-lane loop: one car (a Mayor traffic template with a
// TrafficAgent) per waypoint, made the first time the district is switched on and never
// replenished. Its waypoints are tagged Mayor::TrafficWaypointsTag. Lanes follow right-hand
// traffic (the city generator lays them out so).
#include "game/city/BaseDistrict.h"

namespace vigil {

class TrafficDistrict : public BaseDistrict {
 public:
  std::string GetWaypointTag() const override;  // Mayor::TrafficWaypointsTag

  static void Reflect(ClassBuilder& b);

 protected:
  // A uniformly chosen traffic template; none without a Mayor or templates.
  GameObject* GetEntityToSpawn() override;
};

}  // namespace vigil
