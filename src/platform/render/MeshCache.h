#pragma once
// GPU copies of meshes: one vertex array per MeshData, made on first draw and dropped when the
// mesh is gone or the GL context was replaced. Vertex layout: position, normal, uv, colour.
#include <cstdint>
#include <memory>
#include <unordered_map>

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
  const GpuMesh* Get(const MeshHandle& mesh);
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
  static void Upload(const MeshData& m, GpuMesh& g);
  static void Release(GpuMesh& g);
  std::unordered_map<const MeshData*, Entry> _entries;
};

}  // namespace vigil
