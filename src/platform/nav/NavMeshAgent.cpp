/*
 * Connects an agent component to Navigation, which owns the crowd simulation and fills in the
 * agent's `_nav` and `_crowdIndex`. Enabling registers the agent; commands are then forwarded
 * through `_nav`, and state queries read the crowd's record live instead of keeping a copy.
 * Without a Navigation, commands only update the agent's own fields and queries fall back to
 * neutral answers.
 */
#include "platform/nav/NavMeshAgent.h"

#include <DetourCrowd.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/nav/NavMeshModifier.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/Navigation.h"

namespace vigil {

void NavMeshAgent::Reflect(ClassBuilder& b) {
  b.Field("speed", &NavMeshAgent::_speed)
      .Field("angularSpeed", &NavMeshAgent::_angularSpeed)
      .Field("acceleration", &NavMeshAgent::_acceleration)
      .Field("stoppingDistance", &NavMeshAgent::_stoppingDistance)
      .Field("radius", &NavMeshAgent::_radius)
      .Field("height", &NavMeshAgent::_height)
      .Field("baseOffset", &NavMeshAgent::_baseOffset)
      .Field("areaMask", &NavMeshAgent::_areaMask)
      .Field("autoBraking", &NavMeshAgent::_autoBraking)
      .Field("updateRotation", &NavMeshAgent::_updateRotation);
}

void NavMeshAgent::OnEnable() { Navigation::Get().AddAgent(this); }

void NavMeshAgent::OnDisable() {
  if (_nav) _nav->RemoveAgent(this);
  // A stop does not outlast disabling: the agent is free to move when enabled again.
  _isStopped = false;
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  // Stored before the request, which is passed only the agent, and kept even when the result is
  // false.
  _destination = target;
  return _nav && _nav->RequestDestination(this);
}

void NavMeshAgent::ResetPath() {
  if (_nav) _nav->ResetPath(this);
}

bool NavMeshAgent::Warp(const Vec3& position) { return _nav && _nav->WarpAgent(this, position); }

void NavMeshAgent::SetSpeed(float s) {
  // Negative speeds become 0, and so does NaN, because std::max keeps its first argument when the
  // comparison fails.
  _speed = std::max(0.f, s);
  if (_nav) _nav->AgentParamsChanged(this);
}

void NavMeshAgent::SetStoppingDistance(float d) { _stoppingDistance = std::max(0.f, d); }

void NavMeshAgent::SetAreaMask(uint32_t mask) {
  _areaMask = mask;
  if (_nav) _nav->AgentParamsChanged(this);
}

void NavMeshAgent::SetStopped(bool stopped) { _isStopped = stopped; }

namespace {
const dtCrowdAgent* CrowdAgent(Navigation* nav, int idx) {
  return nav && idx >= 0 && nav->crowd() ? nav->crowd()->getAgent(idx) : nullptr;
}
}  // namespace

bool NavMeshAgent::pathPending() const {
  // A queued request has not reached the crowd yet, so the crowd's target state cannot speak for
  // it; hasPath checks the same flag.
  if (_requestQueued) return true;
  const dtCrowdAgent* ag = CrowdAgent(_nav, _crowdIndex);
  return ag && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

bool NavMeshAgent::hasPath() const {
  const dtCrowdAgent* ag = CrowdAgent(_nav, _crowdIndex);
  return !_requestQueued && ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

float NavMeshAgent::remainingDistance() const { return _nav ? _nav->RemainingDistance(this) : 0; }

Vec3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* ag = CrowdAgent(_nav, _crowdIndex);
  return ag ? Vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : Vec3(0);
}

bool NavMeshAgent::HasArrived(float distance) const {
  if (pathPending()) return false;
  const float stop = stoppingDistance();
  // Both distances must pass: with a stop of 2, a target 1.5 away but 6 along the path is not
  // reached. The negated form also makes a NaN distance count as not arrived.
  if (!(distance <= stop) || !(remainingDistance() <= stop)) return false;
  if (!hasPath()) return true;
  const Vec3 v = velocity();
  // Compares squares to avoid a root: speed 0.2 gives 0.04, above 0.01, so the agent is still
  // moving.
  return glm::dot(v, v) <= StillSpeedSquared;
}

bool NavMeshAgent::isOnNavMesh() const { return _nav && _nav->IsOnMesh(this); }

int NavMeshAgent::currentArea() const {
  const dtCrowdAgent* ag = CrowdAgent(_nav, _crowdIndex);
  // A non-null `ag` implies a non-null `_nav`, so the call needs no check of its own.
  return ag ? _nav->AreaAt(Vec3(ag->npos[0], ag->npos[1], ag->npos[2])) : -1;
}

void RegisterNavTypes() {
  TypeRegistry::Register<NavMeshAgent>("NavMeshAgent");
  TypeRegistry::Register<NavMeshModifier>("NavMeshModifier");
  TypeRegistry::Register<NavMeshObstacle>("NavMeshObstacle");
}

}  // namespace vigil
