/*
 * Describes a capsule by radius, full height and axis, and reduces these to world-size measures in
 * Scaled. BuildShape and ContainsPoint both go through Scaled, so for the same scale the collision
 * shape and the point test agree. The setters store their value first and then call ShapeChanged.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace vigil {

void CapsuleCollider::Reflect(ClassBuilder& b) {
  Collider::Reflect(b);
  b.Field("radius", &CapsuleCollider::_radius)
      .Field("height", &CapsuleCollider::_height)
      .Field("direction", &CapsuleCollider::_direction);
}

void CapsuleCollider::SetRadius(float r) {
  _radius = std::max(0.f, r);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  _height = std::max(0.f, h);
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Log::Error("CapsuleCollider on '" + gameObject().Path() + "': direction must be 0, 1 or 2");
    return;
  }
  _direction = axis;
  ShapeChanged();
}

void CapsuleCollider::Scaled(const Vec3& scale, float& radius, float& halfSegment) const {
  // Data may carry a bad axis; read it as Y rather than index out of range.
  int axis = (_direction >= 0 && _direction <= 2) ? _direction : 1;
  Vec3 s = glm::abs(scale);
  // The remainders pick the two axes across the capsule (for axis 1, these are 2 and 0); the
  // larger scale wins, since the section must stay round.
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  radius = std::max(1e-3f, _radius * across);
  // With radius 0.5, height 2, axis 1 and scale (1, 2, 3), the radius is 1.5 and the half segment
  // 2 - 1.5 = 0.5.
  halfSegment = std::max(0.f, _height * s[axis] * 0.5f - radius);
}

Vec3 CapsuleCollider::LocalHalfExtents() const {
  int axis = (_direction >= 0 && _direction <= 2) ? _direction : 1;
  Vec3 h(_radius);
  h[axis] = std::max(_radius, _height * 0.5f);
  return h;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vec3& scale, bool) const {
  float r, half;
  Scaled(scale, r, half);
  switch ((_direction >= 0 && _direction <= 2) ? _direction : 1) {
    // Bullet's capsule height is the distance between the cap centres, without the caps.
    case 0: return std::make_unique<btCapsuleShapeX>(r, half * 2);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, half * 2);
    default: return std::make_unique<btCapsuleShape>(r, half * 2);
  }
}

bool CapsuleCollider::ContainsPoint(const Vec3& worldPoint) const {
  float r, half;
  Scaled(transform().lossyScale(), r, half);
  Vec3 local = glm::inverse(ShapeToWorld()) * Vec4(worldPoint, 1);
  int axis = (_direction >= 0 && _direction <= 2) ? _direction : 1;
  Vec3 onAxis(0);
  // This is the segment's nearest point; the solid is everything within r of it.
  onAxis[axis] = std::clamp(local[axis], -half, half);
  Vec3 d = local - onAxis;
  return glm::dot(d, d) <= r * r;
}

}  // namespace vigil
