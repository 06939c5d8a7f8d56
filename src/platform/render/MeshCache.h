#pragma once
// GPU copies of meshes: one vertex array per MeshData, made on first draw and dropped when the
// mesh is gone or the GL context was replaced. Merged (skinned) meshes share arenas: large
// vertex arrays filled one mesh after another, so the characters' draws bind none between
// them; an arena is deleted when its last mesh is. Vertex layout: position, normal, uv, colour, and
// for merged meshes (bone index, part slot) as attribute 4.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/MeshData.h"
#include "platform/render/Gl.h"

namespace vigil {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;  // vbo/ibo 0: the mesh lives in a shared arena
  uint32_t indexCount = 0;
  uint32_t firstIndex = 0;  // where its indices start in the vertex array's index buffer
  int arena = -1;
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
  // Several meshes in one vertex array (indices moved by each mesh's first vertex), so their
  // draws bind nothing between them; `firstIndex[i]`: where mesh i's indices start. The caller
  // owns `out` (Release it; forget it when the context is lost).
  static void UploadPool(const std::vector<const MeshData*>& meshes, GpuMesh& out,
                         std::vector<uint32_t>& firstIndex);
  static void Release(GpuMesh& g);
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
  static void Interleave(const MeshData& m, const std::vector<Vec2>* skin, std::vector<float>& v);
  static void Layout(bool skinned);
  struct Arena {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t vertices = 0, indices = 0;  // used
    uint32_t vertexCap = 0, indexCap = 0;
    int live = 0;
  };
  static constexpr uint32_t kArenaVertices = 1u << 17, kArenaIndices = 3u << 17;
  void UploadSkinned(const MeshData& m, const std::vector<Vec2>& skin, GpuMesh& g);
  void ReleaseEntry(GpuMesh& g);
  std::unordered_map<const MeshData*, Entry> _entries;
  std::vector<Arena> _arenas;
  uint64_t _arenaEpoch = 0;
};

}  // namespace vigil
