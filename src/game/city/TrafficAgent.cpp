/*
 * Keeps a car's recorded destination, held by the base entity, in step with the NavMeshAgent that
 * moves it. Setting a destination releases the agent and gives it the new target, and Stop holds
 * it.
 */
#include "game/city/TrafficAgent.h"

#include "game/city/DistrictWaypoint.h"
#include "game/combat/FightManager.h"
#include "platform/core/Reflect.h"
#include "platform/nav/NavMeshAgent.h"

namespace vigil {

void TrafficAgent::Reflect(ClassBuilder& b) { DistrictEntity::Reflect(b); }

void TrafficAgent::Awake() { _navAgent = GetComponent<NavMeshAgent>(); }

NavMeshAgent* TrafficAgent::navAgent() const { return _navAgent.get(); }

void TrafficAgent::SetDestination(DistrictWaypoint* waypoint) {
  DistrictEntity::SetDestination(waypoint);
  NavMeshAgent* agent = _navAgent.get();
  if (agent && agent->enabled() && agent->isOnNavMesh() && waypoint) {
    agent->SetStopped(false);
    agent->SetDestination(waypoint->Position());
  }
  // This check comes last because the branch above may just have released the agent; Stop then
  // holds it with the new target already set.
  if (FightManager* fights = FightManager::Instance; fights && fights->IsFight()) Stop();
}

void TrafficAgent::Stop() {
  DistrictEntity::Stop();
  NavMeshAgent* agent = _navAgent.get();
  if (agent && agent->isActiveAndEnabled()) agent->SetStopped(true);
}

}  // namespace vigil
