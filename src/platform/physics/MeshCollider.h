#pragma once
// A triangle mesh. Without a body it collides as the exact triangles (static level geometry);
// as part of a Rigidbody it collides as the convex hull of its vertices, since moving bodies
// need convex parts. The mesh comes from SetMesh, or from the "mesh" asset path through the
// loader that the renderer installs (SetMeshLoader).
#include <functional>
#include <string>

#include "platform/core/MeshData.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

namespace vigil {

class MeshCollider final : public Collider {
 public:
  using MeshLoader = std::function<MeshHandle(const std::string& assetPath)>;

  static void Reflect(ClassBuilder& b);
  // Installed once by the facility that reads mesh files; empty: "mesh" paths load nothing.
  static void SetMeshLoader(MeshLoader loader);

  const MeshHandle& mesh() const { return _mesh; }
  void SetMesh(MeshHandle mesh);

  void Awake() override;
  bool ContainsPoint(const Vec3&) const override { return false; }
  void AppendTriangles(std::vector<Vec3>& verts, std::vector<uint32_t>& indices) const override;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool onBody) const override;
  Vec3 LocalHalfExtents() const override;

 private:
  AssetPath _meshPath;
  MeshHandle _mesh;
};

}  // namespace vigil
