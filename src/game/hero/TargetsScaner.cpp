/*
 * Sweeps a sphere from the object's position and picks the nearest hit; layer mask and sweep
 * length are reflected fields, while the radius is set in Awake.
 */
#include "game/hero/TargetsScaner.h"

#include <algorithm>

#include "game/hero/PlayerStats.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

namespace vigil {

void TargetsScaner::Reflect(ClassBuilder& b) {
  b.Field("_targetLayer", &TargetsScaner::_targetLayer)
      .Field("SweepLength", &TargetsScaner::SweepLength, 0, 100);
}

void TargetsScaner::Awake() { _maxDistance = PlayerStats::MaximumFightDistance; }

Transform* TargetsScaner::GetClosestTarget() const {
  const Transform& t = transform();
  std::vector<RaycastHit> hits =
      Physics::SphereCastAll(t.position(), _maxDistance, t.up(), SweepLength, _targetLayer);
  if (hits.empty()) return nullptr;
  // Stability decides ties: distances 0.4, 0, 0 give the first of the two zeros, where std::sort
  // could give either.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return hits.front().transform();
}

}  // namespace vigil
