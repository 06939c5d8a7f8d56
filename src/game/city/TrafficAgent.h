#pragma once
// A car of a traffic district, driven by the NavMeshAgent on its own object (taken in Awake).
// Heading for a waypoint resumes the agent towards it when the agent is enabled and on the
// navigation mesh (otherwise only the destination is recorded); during a fight the car keeps
// its new destination but is halted at once. Stop halts the agent on its path (the path is kept
// for the resume).
#include "game/city/DistrictEntity.h"

namespace vigil {

class NavMeshAgent;

class TrafficAgent : public DistrictEntity {
 public:
  void Awake() override;  // takes the agent
  void Stop() override;

  NavMeshAgent* navAgent() const;

  static void Reflect(ClassBuilder& b);

 protected:
  void SetDestination(DistrictWaypoint* waypoint) override;

 private:
  Ref<NavMeshAgent> _navAgent;
};

}  // namespace vigil
