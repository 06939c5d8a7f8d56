#include "platform/physics/FixedJoint.h"

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include "platform/core/Reflect.h"

namespace vigil {

void FixedJoint::Reflect(ClassBuilder& b) { Joint::Reflect(b); }

std::unique_ptr<btTypedConstraint> FixedJoint::MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) const {
  auto c = std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
  // Stiff: a dragged body must stay on its dragger, not trail behind it like a spring.
  for (int axis = 0; axis < 6; ++axis) {
    c->setParam(BT_CONSTRAINT_STOP_ERP, 0.9f, axis);
    c->setParam(BT_CONSTRAINT_STOP_CFM, 0.f, axis);
  }
  return c;
}

}  // namespace vigil
