#pragma once
// A sphere of `radius` about `center`; the largest axis of the object's scale scales it.
#include "platform/physics/Collider.h"

namespace vigil {

class SphereCollider final : public Collider {
 public:
  static void Reflect(ClassBuilder& b);

  float radius() const { return _radius; }
  void SetRadius(float r);  // >= 0

  bool ContainsPoint(const Vec3& worldPoint) const override;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool onBody) const override;
  Vec3 LocalHalfExtents() const override { return Vec3(_radius); }

 private:
  float _radius = 0.5f;
};

}  // namespace vigil
