#pragma once
// Static batching: mesh renderers on static objects (GameObject::isStatic) are merged, per
// material and per square cell of the ground plane, into world-space meshes. Inside a batch the
// members are ordered by chunk (a quarter of the cell's side, in a snake order), and each chunk
// is culled on its own: the visible chunks' index ranges are drawn, neighbours in one call. A member that is later disabled, moved, given another mesh or material (including its
// own copy through Renderer::material()) drops out of its batch and is drawn on its own.
#include <vector>

#include "platform/core/MeshData.h"
#include "platform/core/Object.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"

namespace vigil {

class MeshRenderer;
class Renderer;

class StaticBatcher {
 public:
  struct Member {
    Ref<Renderer> renderer;
    uint32_t firstIndex = 0, indexCount = 0;
    uint32_t meshStamp = 0;
  };
  struct Chunk {
    Bounds bounds;
    uint32_t firstMember = 0, memberCount = 0;
  };
  struct Batch {
    MaterialHandle material;
    MeshHandle mesh;  // world space
    Bounds bounds;
    std::vector<Member> members;  // in index order
    std::vector<Chunk> chunks;    // in member order
  };
  static constexpr int kChunksPerSide = 4;

  // Replaces the batches with ones built from `renderers` (those that qualify). cellSize in
  // world units (> 0).
  void Build(const std::vector<MeshRenderer*>& renderers, float cellSize = 128);
  void Clear();
  const std::vector<Batch>& batches() const { return _batches; }
  // Still drawn by its batch (see the class comment).
  static bool InBatch(const Renderer& r);
  static bool MemberValid(const Member& m);

 private:
  std::vector<Batch> _batches;
};

}  // namespace vigil
