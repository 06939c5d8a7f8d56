/*
 * Gives a box its Bullet shape and its point test, both worked out from _size and a world scale.
 * SetSize stores the clamped edges before it reports the change.
 */
#include "platform/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace vigil {

void BoxCollider::Reflect(ClassBuilder& b) {
  Collider::Reflect(b);
  b.Field("size", &BoxCollider::_size);
}

void BoxCollider::SetSize(const Vec3& s) {
  _size = glm::max(s, Vec3(0));
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vec3& scale, bool) const {
  // A mirrored scale still gives positive extents: size 2 at scale -3 becomes 3. The floor keeps a
  // flat box from having zero thickness.
  Vec3 h = glm::max(glm::abs(_size * scale) * 0.5f, Vec3(1e-3f));
  auto shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
  // The margin sits inside a box shape; keep it smaller than thin boxes (kerbs, walls).
  shape->setMargin(std::min(0.04f, std::min(h.x, std::min(h.y, h.z)) * 0.5f));
  return shape;
}

bool BoxCollider::ContainsPoint(const Vec3& worldPoint) const {
  Vec3 local = glm::inverse(ShapeToWorld()) * Vec4(worldPoint, 1);
  // ShapeToWorld carries no scale, so the extents must.
  Vec3 h = glm::abs(_size * transform().lossyScale()) * 0.5f;
  return glm::all(glm::lessThanEqual(glm::abs(local), h));
}

void BoxCollider::AppendTriangles(std::vector<Vec3>& verts, std::vector<uint32_t>& indices) const {
  Collider::AppendTriangles(verts, indices);
}

}  // namespace vigil
