#pragma once
// GPU copies of meshes: one vertex array per MeshData, made on first draw and dropped when the
// mesh is gone or the GL context was replaced. Vertex layout: position, normal, uv, colour, and
// for merged meshes (bone index, part slot) as attribute 4.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/MeshData.h"
#include "platform/render/Gl.h"

namespace vigil {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint32_t indexCount = 0;
};

class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // Needs a current GL context. nullptr for an empty mesh.
  // `skin`: one (bone, slot) pair per position, uploaded as attribute 4 (merged meshes); it must
  // live as long as the mesh does.
  const GpuMesh* Get(const MeshHandle& mesh, const std::vector<Vec2>* skin = nullptr);
  // Deletes buffers of meshes that no longer exist (call once a frame).
  void Collect();
  // The context is gone: forget every GL name without deleting.
  void Forget();
  size_t size() const { return _entries.size(); }

 private:
  struct Entry {
    std::weak_ptr<const MeshData> mesh;
    GpuMesh gpu;
    uint64_t epoch = 0;
  };
  static void Upload(const MeshData& m, const std::vector<Vec2>* skin, GpuMesh& g);
  static void Release(GpuMesh& g);
  std::unordered_map<const MeshData*, Entry> _entries;
};

}  // namespace vigil
