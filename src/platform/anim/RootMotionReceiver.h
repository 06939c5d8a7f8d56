#pragma once
// What an animator with root motion needs from a body on its object. A component that moves
// its object by physics (the dynamic Rigidbody) implements this; the animator finds it with
// GetComponent on its own object every frame it applies root motion.
//
// When there is no receiver, or it returns false (kinematic, disabled), the animator moves the
// transform itself.
#include "platform/core/Math.h"

namespace vigil {

class RootMotionReceiver {
 public:
  virtual ~RootMotionReceiver() = default;
  // `worldVelocity`: the animation's root velocity this frame, world units per second, already
  // turned into world space and scaled by playback speed. A dynamic body takes its horizontal
  // part (x, z) as its velocity and keeps its own vertical velocity (gravity's). Returns whether
  // the body took it; false makes the animator translate the transform by velocity x dt.
  virtual bool ApplyRootVelocity(const Vec3& worldVelocity) = 0;
  // `deltaRotation`: the turn of this frame (world space, about the up axis). Return false to
  // let the animator rotate the transform.
  virtual bool ApplyRootRotation(const Quat& /*deltaRotation*/) { return false; }
};

}  // namespace vigil
