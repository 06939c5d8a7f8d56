#pragma once
// An oriented box: `size` full edge lengths in the object's local space, scaled with it.
#include "platform/physics/Collider.h"

namespace vigil {

class BoxCollider final : public Collider {
 public:
  static void Reflect(ClassBuilder& b);

  const Vec3& size() const { return _size; }
  void SetSize(const Vec3& s);  // each edge >= 0

  bool ContainsPoint(const Vec3& worldPoint) const override;
  void AppendTriangles(std::vector<Vec3>& verts, std::vector<uint32_t>& indices) const override;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool onBody) const override;
  Vec3 LocalHalfExtents() const override { return _size * 0.5f; }

 private:
  Vec3 _size{1};
};

}  // namespace vigil
