#pragma once
// A capsule about `center`: `height` is the full length including both caps, along the local
// axis `direction` (0 = X, 1 = Y, 2 = Z). A height below 2 x radius gives a sphere.
#include "platform/physics/Collider.h"

namespace vigil {

class CapsuleCollider final : public Collider {
 public:
  static void Reflect(ClassBuilder& b);

  float radius() const { return _radius; }
  float height() const { return _height; }
  int direction() const { return _direction; }
  void SetRadius(float r);
  void SetHeight(float h);
  void SetDirection(int axis);  // 0..2; others are logged and ignored

  bool ContainsPoint(const Vec3& worldPoint) const override;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool onBody) const override;
  Vec3 LocalHalfExtents() const override;

 private:
  // Scaled radius and half length of the segment between the cap centres.
  void Scaled(const Vec3& scale, float& radius, float& halfSegment) const;

  float _radius = 0.5f;
  float _height = 2;
  int _direction = 1;
};

}  // namespace vigil
