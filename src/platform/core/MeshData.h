#pragma once
// Triangle mesh data shared by the renderer, mesh colliders and the navigation mesh builder.
// Positions in the mesh's local space (world units); counter-clockwise front faces seen from
// outside; indices in triples.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace vigil {

struct MeshData {
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;   // empty or one per position
  std::vector<Vec2> uvs;       // empty or one per position
  std::vector<Vec4> colors;    // empty or one per position
  std::vector<uint32_t> indices;
  // Sub-meshes: ranges of `indices` drawn with material slot i; empty means one sub-mesh.
  struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };
  std::vector<SubMesh> subMeshes;

  size_t triangleCount() const { return indices.size() / 3; }
};

using MeshHandle = std::shared_ptr<const MeshData>;

}  // namespace vigil
