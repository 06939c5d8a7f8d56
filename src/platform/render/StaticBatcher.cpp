#include "platform/render/StaticBatcher.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace vigil {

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
  std::map<Key, size_t> index;
  std::vector<std::shared_ptr<MeshData>> meshes;
  for (MeshRenderer* r : renderers) {
    const MeshHandle& mesh = r->mesh();
    if (!r->gameObject().isStatic() || !r->isActiveAndEnabled() || !mesh ||
        r->sharedMaterials().empty())
      continue;
    bool transparent = false;
    for (auto& m : r->sharedMaterials()) transparent |= !m || m->transparent;
    if (transparent) continue;
    const Mat4& world = r->transform().localToWorldMatrix();
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(world)));
    Bounds wb = r->bounds();
    // Cells are centred on the origin, so a small scene around it is one cell.
    int cx = static_cast<int>(std::floor(wb.center.x / cellSize + 0.5f));
    int cz = static_cast<int>(std::floor(wb.center.z / cellSize + 0.5f));
    std::vector<MeshData::SubMesh> subs = mesh->subMeshes;
    if (subs.empty()) subs.push_back({0, static_cast<uint32_t>(mesh->indices.size())});
    for (size_t s = 0; s < subs.size(); ++s) {
      const MaterialHandle& mat =
          r->sharedMaterials()[std::min(s, r->sharedMaterials().size() - 1)];
      Key key{mat.get(), cx, cz};
      auto [it, fresh] = index.try_emplace(key, _batches.size());
      if (fresh) {
        _batches.push_back({mat, nullptr, {}, {}});
        meshes.push_back(std::make_shared<MeshData>());
        meshes.back()->name = "StaticBatch";
      }
      Batch& b = _batches[it->second];
      MeshData& out = *meshes[it->second];
      // Only the vertices this sub-mesh uses are copied, renumbered in first-use order.
      std::map<uint32_t, uint32_t> remap;
      Member member{Ref<Renderer>(r), static_cast<uint32_t>(out.indices.size()), 0, r->meshStamp()};
      for (uint32_t i = subs[s].firstIndex;
           i < subs[s].firstIndex + subs[s].indexCount && i < mesh->indices.size(); ++i) {
        uint32_t src = mesh->indices[i];
        auto [rit, added] = remap.try_emplace(src, static_cast<uint32_t>(out.positions.size()));
        if (added) {
          Vec3 p = Vec3(world * Vec4(mesh->positions[src], 1));
          out.positions.push_back(p);
          out.normals.push_back(glm::normalize(
              normalMat * (src < mesh->normals.size() ? mesh->normals[src] : Vec3(0, 1, 0))));
          out.uvs.push_back(src < mesh->uvs.size() ? mesh->uvs[src] : Vec2(0));
          out.colors.push_back(src < mesh->colors.size() ? mesh->colors[src] : Vec4(1));
          b.bounds.Encapsulate(p);
        }
        out.indices.push_back(rit->second);
      }
      member.indexCount = static_cast<uint32_t>(out.indices.size()) - member.firstIndex;
      b.members.push_back(member);
    }
    r->_batch = 0;
    r->_batchMaterialStamp = r->materialStamp();
    r->_batchTransformStamp = r->transform().changeStamp();
  }
  for (size_t i = 0; i < _batches.size(); ++i) _batches[i].mesh = meshes[i];
}

}  // namespace vigil
