/*
 * Holds what all collider kinds share: entering and leaving the physics world, reporting edits to
 * it and placing the shape in space. Edits reach the world only while _world is set; before that
 * they are just stored. GetBounds reads the Bullet shape already built, whereas AppendTriangles
 * works from the current transform and needs no world.
 */
#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/physics/PhysicsProxy.h"
#include "platform/physics/PhysicsWorld.h"

namespace vigil {

// Defined here because deleting the unique_ptr members needs the full types, which the header only
// declares.
Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::Reflect(ClassBuilder& b) {
  b.Field("isTrigger", &Collider::_isTrigger).Field("center", &Collider::_center);
}

void Collider::SetTrigger(bool trigger) {
  if (_isTrigger == trigger) return;
  _isTrigger = trigger;
  if (_world) _world->ColliderChanged(this);
}

void Collider::SetCenter(const Vec3& c) {
  _center = c;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (_world) _world->ColliderChanged(this);
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(this); }

void Collider::OnDisable() {
  if (_world) _world->RemoveCollider(this);
}

Mat4 Collider::ShapeToWorld() const {
  const Transform& t = transform();
  // The centre is scaled, then rotated, then moved. The matrix itself leaves scale out, so callers
  // apply it to their extents.
  Vec3 c = t.position() + t.rotation() * (_center * t.lossyScale());
  return glm::translate(Mat4(1), c) * glm::mat4_cast(t.rotation());
}

void Collider::GetBounds(Vec3& min, Vec3& max) const {
  min = max = Vec3(0);
  if (!_proxy || !_proxy->object) return;
  btVector3 lo, hi;
  if (_childIndex >= 0 && _proxy->compound) {
    // A child's transform is relative to its body, so the body's world transform goes on the left.
    btTransform t = _proxy->object->getWorldTransform() * _proxy->compound->getChildTransform(_childIndex);
    _proxy->compound->getChildShape(_childIndex)->getAabb(t, lo, hi);
  } else {
    _proxy->object->getCollisionShape()->getAabb(_proxy->object->getWorldTransform(), lo, hi);
  }
  min = ToGlm(lo);
  max = ToGlm(hi);
}

void Collider::AppendTriangles(std::vector<Vec3>& verts, std::vector<uint32_t>& indices) const {
  // A box: corners indexed by bits (x, y, z), faces wound counter-clockwise from outside.
  static const uint32_t kFaces[12][3] = {{0, 3, 2}, {0, 1, 3}, {4, 7, 5}, {4, 6, 7}, {0, 5, 1}, {0, 4, 5},
                                         {2, 7, 6}, {2, 3, 7}, {0, 6, 4}, {0, 2, 6}, {1, 7, 3}, {1, 5, 7}};
  // A negative extent would swap corners and turn the faces inside out.
  Vec3 h = LocalHalfExtents() * glm::abs(transform().lossyScale());
  Mat4 m = ShapeToWorld();
  // The lists may already hold other geometry, so new indices start after it.
  uint32_t base = static_cast<uint32_t>(verts.size());
  for (int i = 0; i < 8; ++i) {
    Vec3 p((i & 4) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 1) ? h.z : -h.z);
    verts.push_back(Vec3(m * Vec4(p, 1)));
  }
  for (auto& f : kFaces) {
    for (uint32_t k : f) indices.push_back(base + k);
  }
}

}  // namespace vigil
