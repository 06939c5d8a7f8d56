#pragma once
// Finds the closest thing to punch for a fighter outside a fight: a sphere of radius
// PlayerStats::MaximumFightDistance swept 1 unit along the object's up axis against the target
// layers. Colliders the sphere already overlaps come first (distance 0), then by distance; among
// equal distances the physics engine's order holds.
#include <cstdint>

#include "platform/core/Component.h"

namespace vigil {

class ClassBuilder;
class Transform;

class TargetsScaner : public Component {
 public:
  float SweepLength = 1;  // world units along up

  void Awake() override;
  // The transform of the closest target's collider, or nullptr when nothing is in reach.
  Transform* GetClosestTarget() const;
  float maxDistance() const { return _maxDistance; }

  static void Reflect(ClassBuilder& b);

 private:
  uint32_t _targetLayer = 0;  // layer mask of what counts as a target (scene data)
  float _maxDistance = 1.3f;  // sweep radius; always MaximumFightDistance after Awake
};

}  // namespace vigil
