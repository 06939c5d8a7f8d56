/*
 * Turns swing and twist spans, held in degrees, into a Bullet cone-twist constraint. The setters
 * store their values and then call Changed, so that a joint in the world is reported for an
 * update.
 */
#include "platform/physics/ConeTwistJoint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Reflect.h"

namespace vigil {

void ConeTwistJoint::Reflect(ClassBuilder& b) {
  Joint::Reflect(b);
  b.Field("axis", &ConeTwistJoint::_axis)
      .Field("swingSpan1", &ConeTwistJoint::_swingSpan1)
      .Field("swingSpan2", &ConeTwistJoint::_swingSpan2)
      .Field("twistSpan", &ConeTwistJoint::_twistSpan);
}

void ConeTwistJoint::SetAxis(const Vec3& a) {
  // A vector shorter than about 1e-6 gives no usable direction, so the previous axis stays and
  // nothing is reported.
  if (glm::dot(a, a) < 1e-12f) return;
  _axis = a;
  Changed();
}

void ConeTwistJoint::SetLimits(float swing1, float swing2, float twist) {
  _swingSpan1 = std::clamp(swing1, 0.f, 180.f);
  _swingSpan2 = std::clamp(swing2, 0.f, 180.f);
  _twistSpan = std::clamp(twist, 0.f, 180.f);
  Changed();
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                                  const btTransform& frameA,
                                                                  const btTransform& frameB) const {
  auto c = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
  // Clamped again because reflected fields can be filled without SetLimits. Bullet takes radians:
  // 45 degrees becomes about 0.785.
  c->setLimit(std::clamp(_swingSpan1, 0.f, 180.f) * math::kDeg2Rad, std::clamp(_swingSpan2, 0.f, 180.f) * math::kDeg2Rad,
              std::clamp(_twistSpan, 0.f, 180.f) * math::kDeg2Rad);
  return c;
}

}  // namespace vigil
