#pragma once
// Meshes in scene data. A mesh field reads one of:
//   "Box" | "Sphere" | "Capsule" | "Cylinder" | "Plane" | "Quad"   (Primitives)
//   "meshes/car.json"                                               (a mesh file under assets/)
//   { "positions": [x,y,z, ...], "indices": [...], "normals": [...], "uvs": [u,v, ...],
//     "colors": [r,g,b,a, ...], "subMeshes": [[firstIndex, indexCount], ...] }   (inline)
// Missing normals are computed. Indices must be triples inside the position list.
#include <string>

#include "platform/core/MeshData.h"
#include "platform/core/Reflect.h"
#include "platform/render/Bounds.h"

namespace vigil {

class MeshFile {
 public:
  static bool FromJson(const Json& j, MeshData& out, std::string& err);
  // Local bounds of a mesh (cached per mesh for the run).
  static Bounds LocalBounds(const MeshHandle& mesh);
};

template <>
struct FieldCodec<MeshHandle> {
  static constexpr const char* kName = "mesh";
  static bool Read(const Json& j, MeshHandle& v, LoadContext& ctx, std::string& err);
};

}  // namespace vigil
