#pragma once
// Procedural meshes, built once and shared. Sizes in world units; each is centred on its
// origin (the plane and quad lie in their local XZ and XY planes, facing +Y and -Z).
// Normals and UVs are filled; front faces are counter-clockwise seen from outside.
#include <string_view>

#include "platform/core/MeshData.h"

namespace vigil {

class Primitives {
 public:
  static MeshHandle Box();       // 1 x 1 x 1
  static MeshHandle Sphere();    // diameter 1
  static MeshHandle Capsule();   // height 2, radius 0.5, along Y
  static MeshHandle Cylinder();  // height 2, radius 0.5, along Y, capped
  static MeshHandle Plane();     // 10 x 10 in XZ, facing +Y
  static MeshHandle Quad();      // 1 x 1 in XY, facing -Z (towards a camera looking down +Z)
  // "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad" (case-sensitive); nullptr otherwise.
  static MeshHandle ByName(std::string_view name);
  // The same shape with fewer facets for level of detail `lod` (1 or 2; 0 gives `mesh` back):
  // spheres, capsules and cylinders get coarser, anything else is returned as it is.
  static MeshHandle Coarser(const MeshHandle& mesh, int lod);

  // Builders for content code: a box of the given size centred at `center`, appended to `m`.
  static void AppendBox(MeshData& m, const Vec3& center, const Vec3& size,
                        const Vec4& color = Vec4(1));
  // Fills normals of a mesh from its triangles (smooth, area weighted).
  static void ComputeNormals(MeshData& m);
};

}  // namespace vigil
