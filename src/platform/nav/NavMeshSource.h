#pragma once
// Implemented by components that carry render geometry (mesh renderers) so that the navigation
// mesh builder can use their meshes without the navigation facility knowing the renderer. Only
// components on navigation-static objects active in the hierarchy are asked.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace vigil {

class INavMeshSource {
 public:
  virtual ~INavMeshSource() = default;
  // Appends world-space triangles (counter-clockwise seen from the walkable side).
  virtual void AppendNavTriangles(std::vector<Vec3>& verts, std::vector<uint32_t>& indices) const = 0;
};

}  // namespace vigil
