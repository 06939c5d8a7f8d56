#pragma once
// A ball joint with limits, for ragdoll bones: the connected body may swing within a cone about
// `axis` (swing spans, degrees, each 0..180) and twist about it (twist span, degrees, 0..180).
#include "platform/physics/Joint.h"

namespace vigil {

class ConeTwistJoint final : public Joint {
 public:
  static void Reflect(ClassBuilder& b);

  const Vec3& axis() const { return _axis; }
  void SetAxis(const Vec3& a);
  float swingSpan1() const { return _swingSpan1; }
  float swingSpan2() const { return _swingSpan2; }
  float twistSpan() const { return _twistSpan; }
  void SetLimits(float swing1, float swing2, float twist);

 protected:
  std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                    const btTransform& frameB) const override;
  Vec3 LocalAxis() const override { return _axis; }

 private:
  Vec3 _axis{1, 0, 0};
  float _swingSpan1 = 45;
  float _swingSpan2 = 45;
  float _twistSpan = 30;
};

}  // namespace vigil
