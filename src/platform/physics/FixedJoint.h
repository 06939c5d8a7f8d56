#pragma once
// Locks this body to the connected one in the relative pose they have when connected.
#include "platform/physics/Joint.h"

namespace vigil {

class FixedJoint final : public Joint {
 public:
  static void Reflect(ClassBuilder& b);

 protected:
  std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                    const btTransform& frameB) const override;
};

}  // namespace vigil
