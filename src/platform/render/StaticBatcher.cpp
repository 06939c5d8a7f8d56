/*
 * Merges the meshes of static, opaque renderers into one world-space mesh per material and ground
 * cell, and tells later whether a renderer is still drawn that way. Build first sorts every
 * sub-mesh by batch and chunk, then copies vertices and indices in that order. It leaves a batch
 * mark and change stamps on each renderer. InBatch and MemberValid compare those stamps with the
 * current ones, so a change is noticed when asked about, not when it happens.
 */
#include "platform/render/StaticBatcher.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace vigil {

// Members hold weak references, so renderers destroyed since Build are skipped; the others get
// their batch mark taken off before the members are dropped.
void StaticBatcher::Clear() {
  for (Batch& b : _batches) {
    for (Member& m : b.members) {
      if (Renderer* r = m.renderer.get()) r->_batch = -1;
    }
  }
  _batches.clear();
}

bool StaticBatcher::InBatch(const Renderer& r) {
  return r._batch >= 0 && r._batchMaterialStamp == r.materialStamp() &&
         r._batchTransformStamp == r.transform().changeStamp();
}

// The mesh stamp is kept in the member, not in the renderer, so InBatch alone does not notice a
// changed mesh. The cast holds because Build makes members from MeshRenderers only.
bool StaticBatcher::MemberValid(const Member& m) {
  Renderer* r = m.renderer.get();
  if (!r || !r->isActiveAndEnabled() || !InBatch(*r)) return false;
  auto* mr = static_cast<MeshRenderer*>(r);
  return mr->meshStamp() == m.meshStamp;
}

void StaticBatcher::Build(const std::vector<MeshRenderer*>& renderers, float cellSize) {
  Clear();
  if (cellSize <= 0) cellSize = 64;
  using Key = std::tuple<const Material*, int, int>;
  struct Entry {
    MeshRenderer* r;
    size_t batch;
    int chunk;
    uint32_t subMesh;
  };
  // First every (renderer, sub-mesh) finds its batch and chunk, then each batch's members are
  // written chunk by chunk, so that a chunk is one range of the batch's indices.
  std::map<Key, size_t> index;
  std::vector<Entry> entries;
  for (MeshRenderer* r : renderers) {
    const MeshHandle& mesh = r->mesh();
    if (!r->gameObject().isStatic() || !r->isActiveAndEnabled() || !mesh ||
        r->sharedMaterials().empty())
      continue;
    bool transparent = false;
    // One missing or transparent material keeps the whole renderer out, since the batch mark
    // covers all its sub-meshes together.
    for (auto& m : r->sharedMaterials()) transparent |= !m || m->transparent;
    if (transparent) continue;
    Bounds wb = r->bounds();
    // Cells are centred on the origin, so a small scene around it is one cell.
    float fx = wb.center.x / cellSize + 0.5f, fz = wb.center.z / cellSize + 0.5f;
    int cx = static_cast<int>(std::floor(fx)), cz = static_cast<int>(std::floor(fz));
    const int n = kChunksPerSide;
    // With cellSize 128, a centre at x 40, z -10 gives fx 0.8125 and fz 0.42, so cell (0, 0), col
    // 3, row 1 and chunk 4, right after chunk 3 at col 3 of row 0. The clamp catches a tiny
    // negative fx, whose distance from cell -1 rounds up to 1 and would give col 4.
    int col = std::clamp(static_cast<int>((fx - static_cast<float>(cx)) * n), 0, n - 1);
    int row = std::clamp(static_cast<int>((fz - static_cast<float>(cz)) * n), 0, n - 1);
    int chunk = row * n + (row % 2 ? n - 1 - col : col);  // snake order: neighbours stay adjacent
    size_t subs = mesh->subMeshes.empty() ? 1 : mesh->subMeshes.size();
    // Sub-meshes beyond the last material slot use the last material: with two slots, sub-mesh 3
    // takes slot 1.
    for (size_t s = 0; s < subs; ++s) {
      const MaterialHandle& mat =
          r->sharedMaterials()[std::min(s, r->sharedMaterials().size() - 1)];
      auto [it, fresh] = index.try_emplace(Key{mat.get(), cx, cz}, _batches.size());
      if (fresh) _batches.push_back({mat, nullptr, {}, {}, {}});
      entries.push_back({r, it->second, chunk, static_cast<uint32_t>(s)});
    }
    // 0 only marks the renderer as batched; it is no index, as its sub-meshes may lie in several
    // batches.
    r->_batch = 0;
    r->_batchMaterialStamp = r->materialStamp();
    r->_batchTransformStamp = r->transform().changeStamp();
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.batch, a.chunk) < std::tie(b.batch, b.chunk);
  });
  std::vector<std::shared_ptr<MeshData>> meshes(_batches.size());
  int lastChunk = -1;
  size_t lastBatch = SIZE_MAX;
  constexpr uint32_t kUnmapped = UINT32_MAX;
  std::vector<uint32_t> remap;  // a member's vertex -> its batch's, kUnmapped where unused
  for (const Entry& e : entries) {
    Batch& b = _batches[e.batch];
    if (!meshes[e.batch]) {
      meshes[e.batch] = std::make_shared<MeshData>();
      meshes[e.batch]->name = "StaticBatch";
    }
    MeshData& out = *meshes[e.batch];
    // Only chunks that have members get an entry, so a position in b.chunks is not the chunk
    // number computed above.
    if (e.batch != lastBatch || e.chunk != lastChunk) {
      b.chunks.push_back({{}, static_cast<uint32_t>(b.members.size()), 0});
      lastBatch = e.batch;
      lastChunk = e.chunk;
    }
    Chunk& chunk = b.chunks.back();
    const MeshHandle& mesh = e.r->mesh();
    const Mat4& world = e.r->transform().localToWorldMatrix();
    // The inverse transpose keeps normals perpendicular to their surfaces under uneven scaling.
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(world)));
    MeshData::SubMesh sub = mesh->subMeshes.empty()
                                ? MeshData::SubMesh{0, static_cast<uint32_t>(mesh->indices.size())}
                                : mesh->subMeshes[e.subMesh];
    // Only the vertices this sub-mesh uses are copied, renumbered in first-use order.
    remap.assign(mesh->positions.size(), kUnmapped);
    Member member{Ref<Renderer>(e.r), static_cast<uint32_t>(out.indices.size()), 0,
                  e.r->meshStamp()};
    // If the batch already holds 100 vertices, source indices 7, 9, 7 become 100, 101, 100.
    for (uint32_t i = sub.firstIndex; i < sub.firstIndex + sub.indexCount && i < mesh->indices.size();
         ++i) {
      uint32_t src = mesh->indices[i];
      if (src >= remap.size()) remap.resize(src + 1, kUnmapped);
      const bool added = remap[src] == kUnmapped;
      if (added) {
        remap[src] = static_cast<uint32_t>(out.positions.size());
        Vec3 p = Vec3(world * Vec4(mesh->positions[src], 1));
        out.positions.push_back(p);
        out.normals.push_back(glm::normalize(
            normalMat * (src < mesh->normals.size() ? mesh->normals[src] : Vec3(0, 1, 0))));
        out.uvs.push_back(src < mesh->uvs.size() ? mesh->uvs[src] : Vec2(0));
        out.colors.push_back(src < mesh->colors.size() ? mesh->colors[src] : Vec4(1));
        b.bounds.Encapsulate(p);
        chunk.bounds.Encapsulate(p);
      }
      out.indices.push_back(remap[src]);
    }
    // Counted from what was written, as the loop may stop early at the end of the mesh's indices.
    member.indexCount = static_cast<uint32_t>(out.indices.size()) - member.firstIndex;
    b.members.push_back(member);
    ++chunk.memberCount;
  }
  for (size_t i = 0; i < _batches.size(); ++i) _batches[i].mesh = meshes[i];
}

}  // namespace vigil
