#pragma once
// The physics world's broad phase: Bullet's dynamic bounding-volume tree, with the bounds of
// moving kinematic bodies stretched ahead along their motion. A walker's capsule then re-enters
// the tree, and searches it for new pairs, about once per lead time instead of every other step;
// in a packed crowd that search was most of the step.
//
// Dynamic bodies keep Bullet's exact bounds: stretched, a ragdoll's bones pair with more
// neighbours, their islands join, and a body that came to rest took longer to fall asleep.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace vigil {

class Broadphase final : public btDbvtBroadphase {
 public:
  // A moving kinematic body's bounds reach as far ahead as it goes in this time (seconds of game
  // time) at its speed of the last step, at most twice its half width.
  static constexpr float kLeadSeconds = 0.16f;
  static constexpr float kMaxLead = 2.f;

  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
};

}  // namespace vigil
