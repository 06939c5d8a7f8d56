/*
 * Gathers the mesh renderers below an object into bones, parts and groups, then bakes each group
 * into one vertex list per level of detail. Build fills the lists, which refer to each other by
 * index, so they are filled and cleared together. Level makes a group's mesh when it is first
 * asked for and shares it between instances through a process-wide cache. Colours stay out of the
 * baked mesh: PartColors reads them from the parts' materials on each call. StillValid compares
 * the parts with what Build recorded, and Release hands them back.
 */
#include "platform/render/MergedRenderer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFile.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"

namespace vigil {

namespace {

// Parts smaller than this (world units, in bone space) are left out at the coarsest level.
constexpr float kTinyPart = 0.06f;

// What one draw call cannot vary between its parts; the main colour and whether the part is lit
// travel per part.
bool SameLook(const Material* a, const Material* b) {
  // A missing material compares as a default-constructed one, so parts without a material can
  // share a group with plain untextured ones. Textures are compared by handle, not by content.
  if (a == b) return true;
  static const Material kDefault;
  if (!a) a = &kDefault;
  if (!b) b = &kDefault;
  if (a->mainTexture != b->mainTexture ||
      a->mainTextureOffset != b->mainTextureOffset || a->mainTextureScale != b->mainTextureScale)
    return false;
  // Only red, green and blue count; two emission colours that differ in alpha alone still match.
  Color ea = a->GetColor("_EmissionColor"), eb = b->GetColor("_EmissionColor");
  return ea.r == eb.r && ea.g == eb.g && ea.b == eb.b;
}

const Material* SlotMaterial(const Renderer& r, uint32_t subMesh) {
  const auto& mats = r.sharedMaterials();
  if (mats.empty()) return nullptr;
  // With 2 materials, sub-mesh 3 gives min(3, 1) = 1, the last slot.
  return mats[std::min<size_t>(subMesh, mats.size() - 1)].get();
}

bool Qualifies(const MeshRenderer& r) {
  // Static objects are refused here because they go into the static batches.
  if (!r.mesh() || r.mesh()->indices.empty() || r.gameObject().isStatic()) return false;
  for (const auto& m : r.sharedMaterials()) {
    if (m && m->transparent) return false;
  }
  return true;
}

// Every instance of a template makes the same merged meshes: they are shared while any holder
// lives, keyed by everything that went into them.
std::unordered_map<std::string, std::weak_ptr<const SkinnedMesh>>& SharedMeshes() {
  static std::unordered_map<std::string, std::weak_ptr<const SkinnedMesh>> cache;
  return cache;
}

template <class T>
void AppendBytes(std::string& key, const T& v) {
  // Takes the raw bytes, so a pointer adds its address and not what it points to. Matrices that
  // differ only in 0 and -0 get different keys, which costs a second merged mesh but never a wrong
  // match.
  key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

void MergedRenderer::Reflect(ClassBuilder& b) {
  Renderer::Reflect(b);
  b.Field("lodDistances", &MergedRenderer::lodDistances);
}

void MergedRenderer::OnEnable() {
  Renderer::OnEnable();
  // The parts are in place once the object wakes (a loaded scene or a whole copy), so they are
  // never drawn on their own first. Without a renderer (headless) nothing is merged.
  if (gameObject().engine() && gameObject().engine()->GetSystem<RenderSystem>()) Build();
}

void MergedRenderer::OnDisable() {
  Release();
  Renderer::OnDisable();
}

// Release can run twice: after OnDisable it finds empty lists and does nothing more.
void MergedRenderer::OnDestroy() { Release(); }

void MergedRenderer::Release() {
  for (Part& p : _parts) {
    Renderer* r = p.renderer.get();
    // The mark is cleared only if it still names this renderer, so a part that another merger has
    // taken since keeps its new owner. A destroyed part gives null and is skipped.
    if (r && r->_mergedBy.get() == this) r->_mergedBy = nullptr;
  }
  _parts.clear();
  _groups.clear();
  _bones.clear();
  _boneRadius.clear();
  _built = false;
}

bool MergedRenderer::Build() {
  Release();
  // Set even when no part qualifies, so StillValid accepts an empty merge instead of asking for a
  // new one each time.
  _built = true;
  Transform* root = &transform();
  std::map<const Transform*, int> boneIndex;
  for (MeshRenderer* mr : gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
    Renderer* owner = mr->_mergedBy.get();
    // A part belongs to one merger at a time; one held by another is left alone.
    if ((owner && owner != this) || !Qualifies(*mr)) continue;
    Transform& t = mr->transform();
    // A part is a leaf object hanging from its bone; a renderer on a bone itself rides on it.
    Transform* bone = (t.childCount() == 0 && t.parent() && &t != root) ? t.parent() : &t;
    auto found = boneIndex.find(bone);
    if (found == boneIndex.end()) {
      // Only a new bone is refused here. With 32 bones in use, later parts hanging from one of
      // those still join, while a part needing a 33rd keeps no owner mark and is drawn on its own.
      if (static_cast<int>(_bones.size()) >= kMaxBones) continue;
      found = boneIndex.emplace(bone, static_cast<int>(_bones.size())).first;
      _bones.emplace_back(bone);
      _boneRadius.push_back(0);
    }
    const MeshHandle& mesh = mr->mesh();
    // Going to world space and back through the bone's inverse leaves only the part's pose against
    // its bone, which can be baked because moving the bone does not change it.
    const Mat4 toBone = bone == &t ? Mat4(1) : glm::inverse(bone->localToWorldMatrix()) * t.localToWorldMatrix();
    const Bounds b = MeshFile::LocalBounds(mesh).Transformed(toBone);
    // A mesh without sub-meshes counts as one that covers its whole index list.
    const size_t subs = mesh->subMeshes.empty() ? 1 : mesh->subMeshes.size();
    for (uint32_t s = 0; s < subs; ++s) {
      Part p;
      p.renderer = Ref<Renderer>(mr);
      p.subMesh = s;
      p.bone = found->second;
      p.mesh = mesh;
      p.meshStamp = mr->meshStamp();
      p.materialStamp = mr->materialStamp();
      p.localPosition = t.localPosition();
      p.localRotation = t.localRotation();
      p.localScale = t.localScale();
      p.toBone = toBone;
      Vec3 sz = b.size();
      p.size = std::max({sz.x, sz.y, sz.z});
      const Material* look = SlotMaterial(*mr, s);
      size_t g = 0;
      // Takes the first group with the same look and a free slot. The 49th part of one look finds
      // its group full and opens a second group with that look, which means one more draw call.
      while (g < _groups.size() && (static_cast<int>(_groups[g].parts.size()) >= kMaxParts ||
                                    !SameLook(_groups[g].look.get(), look))) {
        ++g;
      }
      if (g == _groups.size()) {
        _groups.emplace_back();
        const auto& mats = mr->sharedMaterials();
        _groups.back().look = mats.empty() ? nullptr : mats[std::min<size_t>(s, mats.size() - 1)];
      }
      p.group = static_cast<int>(g);
      // Stores the index the part is about to get, so this must come before the push into _parts.
      // The position within the group's list becomes the part's colour slot.
      _groups[g].parts.push_back(_parts.size());
      _parts.push_back(p);
    }
    float& radius = _boneRadius[static_cast<size_t>(found->second)];
    // Distance from the bone's origin to the farthest corner of the part's box. Centre (1, 0, 0)
    // with extents of 0.5 gives the length of (1.5, 0.5, 0.5), about 1.66.
    radius = std::max(radius, glm::length(glm::abs(b.center) + b.extents));
    mr->_mergedBy = Ref<Renderer>(this);
  }
  return !_parts.empty();
}

bool MergedRenderer::StillValid() const {
  if (!_built) return false;
  for (const Part& p : _parts) {
    // The cast holds because Build puts nothing but MeshRenderers into _parts.
    auto* r = static_cast<MeshRenderer*>(p.renderer.get());
    if (!r || r->_mergedBy.get() != this || r->meshStamp() != p.meshStamp ||
        r->materialStamp() != p.materialStamp || r->mesh() != p.mesh)
      return false;
    const Transform& t = r->transform();
    // Local poses are compared, so a part carried along by its parent stays valid and only a move
    // against the parent counts.
    if (t.localPosition() != p.localPosition || t.localRotation() != p.localRotation ||
        t.localScale() != p.localScale)
      return false;
    // Catches a texture or emission written into a material in place. Parts that use the group's
    // own look material always match it, whatever was written.
    const Material* look = _groups[static_cast<size_t>(p.group)].look.get();
    if (!SameLook(SlotMaterial(*r, p.subMesh), look)) return false;
  }
  return true;
}

// Returns a reference into the group, which lasts until Release clears the groups. If the last
// level leaves out every part, the result is an empty mesh, not null.
const SkinnedMeshHandle& MergedRenderer::Level(Group& g, int level) {
  level = std::clamp(level, 0, kLevels - 1);
  SkinnedMeshHandle& out = g.levels[level];
  if (out) return out;
  struct Piece {
    MeshHandle mesh;
    uint32_t first, count;
    const Part* part;
    float slot;
  };
  std::vector<Piece> pieces;
  std::string key;
  AppendBytes(key, level);
  for (size_t i = 0; i < g.parts.size(); ++i) {
    const Part& p = _parts[g.parts[i]];
    // Skipped parts keep their slot: with parts 0, 1, 2 and a tiny part 1, the pieces carry slots
    // 0 and 2, matching the order in which PartColors writes.
    if (level == kLevels - 1 && p.size < kTinyPart) continue;
    MeshHandle mesh = Primitives::Coarser(p.mesh, level);
    uint32_t first = 0, count = static_cast<uint32_t>(mesh->indices.size());
    // Sub-mesh ranges point into the original index list, so they apply only when Coarser gave
    // back the same mesh; a substitute is taken whole.
    if (mesh == p.mesh && !mesh->subMeshes.empty()) {
      first = mesh->subMeshes[p.subMesh].firstIndex;
      count = mesh->subMeshes[p.subMesh].indexCount;
    }
    pieces.push_back({mesh, first, count, &p, static_cast<float>(i)});
    AppendBytes(key, mesh.get());
    AppendBytes(key, first);
    AppendBytes(key, count);
    AppendBytes(key, p.bone);
    AppendBytes(key, i);
    AppendBytes(key, p.toBone);
  }
  auto& cache = SharedMeshes();
  if (auto it = cache.find(key); it != cache.end()) {
    // An expired entry leaves `out` null and falls through to a fresh build.
    if ((out = it->second.lock())) return out;
  }
  auto m = std::make_shared<SkinnedMesh>();
  m->name = "Merged";
  for (const Piece& pc : pieces) {
    const MeshData& src = *pc.mesh;
    // The inverse transpose keeps normals perpendicular to the surface when the part is scaled
    // unevenly, as in a flattened sphere.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(pc.part->toBone)));
    const Vec2 skin(static_cast<float>(pc.part->bone), pc.slot);
    // One map per piece, so two parts using the same mesh get separate vertices with their own
    // bone and slot. Within a piece, indices 7, 8, 9, 9, 8, 10 become 0, 1, 2, 2, 1, 3 and four
    // vertices are stored.
    std::unordered_map<uint32_t, uint32_t> remap;
    for (uint32_t i = pc.first; i < pc.first + pc.count && i < src.indices.size(); ++i) {
      const uint32_t v = src.indices[i];
      auto [it, added] = remap.try_emplace(v, static_cast<uint32_t>(m->positions.size()));
      if (added) {
        m->positions.push_back(Vec3(pc.part->toBone * Vec4(src.positions[v], 1)));
        Vec3 n = v < src.normals.size() ? src.normals[v] : Vec3(0, 1, 0);
        m->normals.push_back(glm::normalize(normalMat * n));
        m->uvs.push_back(v < src.uvs.size() ? src.uvs[v] : Vec2(0));
        m->colors.push_back(v < src.colors.size() ? src.colors[v] : Vec4(1));
        m->skin.push_back(skin);
      }
      m->indices.push_back(it->second);
    }
  }
  // Drop the entries of meshes nobody holds any more before adding one.
  for (auto it = cache.begin(); it != cache.end();) it = it->second.expired() ? cache.erase(it) : std::next(it);
  cache[key] = m;
  out = m;
  return out;
}

// `out` needs room for the group's parts, at most kMaxParts because Build caps them. The
// material's own alpha is dropped since that channel carries the part's state: an unlit red part
// gives (1, 0, 0, 2).
size_t MergedRenderer::PartColors(const Group& g, Vec4* out) const {
  for (size_t i = 0; i < g.parts.size(); ++i) {
    const Part& p = _parts[g.parts[i]];
    Renderer* r = p.renderer.get();
    if (r && r->isActiveAndEnabled()) {
      const Material* m = SlotMaterial(*r, p.subMesh);
      out[i] = m ? Vec4(Vec3(m->color().vec()), m->unlit ? 2.f : 1.f) : Vec4(1);
      r->_visible = true;
    } else {
      out[i] = Vec4(0, 0, 0, -1);
    }
  }
  return g.parts.size();
}

Bounds MergedRenderer::bounds() const {
  Bounds b;
  for (size_t i = 0; i < _bones.size(); ++i) {
    const Transform* bone = _bones[i].get();
    if (!bone) continue;
    const Mat4& w = bone->localToWorldMatrix();
    // The matrix columns are the bone's scaled axes, so the longest gives the largest scale. A
    // bone at x = 10 with radius 1.5 and scale 2 covers x from 7 to 13, however it is turned.
    const float scale = std::max({glm::length(Vec3(w[0])), glm::length(Vec3(w[1])), glm::length(Vec3(w[2]))});
    const Vec3 c(w[3]);
    const Vec3 r(_boneRadius[i] * scale);
    b.Encapsulate(c - r);
    b.Encapsulate(c + r);
  }
  return b;
}

int MergedRenderer::LevelFor(const Vec3& cameraPos) const {
  return LevelAt(glm::length(bounds().center - cameraPos));
}

// Counts the limits reached, each inclusive: with 14 and 32, distance 14 gives level 1 and 40
// gives level 2. Extra entries are clamped to the last level, and an empty list always gives level
// 0.
int MergedRenderer::LevelAt(float d) const {
  int level = 0;
  for (float limit : lodDistances) {
    if (d >= limit) ++level;
  }
  return std::min(level, kLevels - 1);
}

}  // namespace vigil
