/*
 * Gives a sphere collider its Bullet shape and its point test, both sized by the largest absolute
 * scale axis so the sphere stays round.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Reflect.h"

namespace vigil {
namespace {
float MaxAbs(const Vec3& s) { return std::max(std::abs(s.x), std::max(std::abs(s.y), std::abs(s.z))); }
}  // namespace

void SphereCollider::Reflect(ClassBuilder& b) {
  Collider::Reflect(b);
  b.Field("radius", &SphereCollider::_radius);
}

void SphereCollider::SetRadius(float r) {
  _radius = std::max(0.f, r);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vec3& scale, bool) const {
  // Radius 0.5 at scale (1, -3, 2) gives 1.5; the floor keeps a zero radius or scale from making
  // an empty shape.
  return std::make_unique<btSphereShape>(std::max(1e-3f, _radius * MaxAbs(scale)));
}

bool SphereCollider::ContainsPoint(const Vec3& worldPoint) const {
  Vec3 c = ShapeToWorld()[3];
  float r = _radius * MaxAbs(transform().lossyScale());
  return glm::dot(worldPoint - c, worldPoint - c) <= r * r;
}

}  // namespace vigil
