/*
 * Keeps the GPU copy of each mesh, uploaded on the first Get and found again by the mesh's
 * address. Plain meshes and pools own their buffers, while skinned meshes are packed into shared
 * arenas that are freed when their last mesh leaves. GL names are valid only in the context that
 * made them, so entries and arenas carry the epoch they were made in, and names from another epoch
 * are dropped without a delete call. Uploading and releasing need the GL context to be current.
 */
#include "platform/render/MeshCache.h"

#include <algorithm>
#include <vector>

namespace vigil {

MeshCache::~MeshCache() {
  for (auto& [k, e] : _entries) {
    // In a replaced context the same numbers may name other objects, so entries from an older
    // epoch are not deleted.
    if (e.epoch == gl::Epoch()) ReleaseEntry(e.gpu);
  }
}

// A negative arena marks a mesh with its own buffers. For the others only the arena's live count
// drops: their space is not reused until the count reaches zero and the whole arena goes.
void MeshCache::ReleaseEntry(GpuMesh& g) {
  if (g.arena < 0) {
    Release(g);
    return;
  }
  if (_arenaEpoch == gl::Epoch() && static_cast<size_t>(g.arena) < _arenas.size()) {
    Arena& a = _arenas[static_cast<size_t>(g.arena)];
    if (--a.live == 0) {
      glDeleteVertexArrays(1, &a.vao);
      glDeleteBuffers(1, &a.vbo);
      glDeleteBuffers(1, &a.ibo);
      // The slot is emptied but stays in the vector, because other meshes hold their arena by
      // index; a zero vao marks it as free for UploadSkinned.
      a = Arena{};
    }
  }
  g = {};
}

// Appends the mesh to the first arena with room for both its vertices and its indices, opening a
// new arena when none has.
void MeshCache::UploadSkinned(const MeshData& m, const std::vector<Vec2>& skin, GpuMesh& g) {
  if (_arenaEpoch != gl::Epoch()) {
    _arenas.clear();
    _arenaEpoch = gl::Epoch();
  }
  const uint32_t nv = static_cast<uint32_t>(m.positions.size());
  const uint32_t ni = static_cast<uint32_t>(m.indices.size());
  constexpr GLsizeiptr kStride = 14 * sizeof(float);
  size_t slot = _arenas.size();
  for (size_t i = 0; i < _arenas.size(); ++i) {
    const Arena& a = _arenas[i];
    if (a.vao && a.vertices + nv <= a.vertexCap && a.indices + ni <= a.indexCap) {
      slot = i;
      break;
    }
  }
  if (slot == _arenas.size()) {
    // An emptied slot is taken before the vector grows.
    for (size_t i = 0; i < _arenas.size(); ++i) {
      if (!_arenas[i].vao) slot = i;
    }
    if (slot == _arenas.size()) _arenas.emplace_back();
    Arena& a = _arenas[slot];
    // A mesh larger than the standard arena gets one of exactly its own size in that dimension.
    a.vertexCap = std::max(kArenaVertices, nv);
    a.indexCap = std::max(kArenaIndices, ni);
    glGenVertexArrays(1, &a.vao);
    glBindVertexArray(a.vao);
    glGenBuffers(1, &a.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, a.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(a.vertexCap) * kStride, nullptr,
                 GL_DYNAMIC_DRAW);
    Layout(true);
    glGenBuffers(1, &a.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, a.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(a.indexCap * sizeof(uint32_t)),
                 nullptr, GL_DYNAMIC_DRAW);
  }
  Arena& a = _arenas[slot];
  std::vector<float> v;
  Interleave(m, &skin, v);
  std::vector<uint32_t> idx(m.indices);
  // Indices are shifted to the mesh's place in the shared vertex buffer: after 100 vertices, index
  // 3 becomes 103. A draw then needs only firstIndex and indexCount.
  for (uint32_t& i : idx) i += a.vertices;
  // Binding the vertex array also brings back its element buffer, which the second glBufferSubData
  // writes to.
  glBindVertexArray(a.vao);
  glBindBuffer(GL_ARRAY_BUFFER, a.vbo);
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(a.vertices) * kStride,
                  static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data());
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(a.indices * sizeof(uint32_t)),
                  static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data());
  glBindVertexArray(0);
  g.vao = a.vao;
  g.indexCount = ni;
  g.firstIndex = a.indices;
  g.arena = static_cast<int>(slot);
  a.vertices += nv;
  a.indices += ni;
  ++a.live;
}

void MeshCache::Release(GpuMesh& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ibo) glDeleteBuffers(1, &g.ibo);
  g = {};
}

// Appends to v without clearing it, which lets UploadPool chain meshes. Attributes missing for a
// vertex get defaults: normal up, UV zero, colour white, skin zero.
void MeshCache::Interleave(const MeshData& m, const std::vector<Vec2>* skin,
                           std::vector<float>& v) {
  const size_t n = m.positions.size();
  v.reserve(v.size() + n * (skin ? 14 : 12));
  for (size_t i = 0; i < n; ++i) {
    const Vec3& p = m.positions[i];
    Vec3 nr = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
    Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
    Vec4 c = i < m.colors.size() ? m.colors[i] : Vec4(1);
    v.insert(v.end(), {p.x, p.y, p.z, nr.x, nr.y, nr.z, uv.x, uv.y, c.x, c.y, c.z, c.w});
    if (skin) {
      Vec2 k = i < skin->size() ? (*skin)[i] : Vec2(0);
      v.insert(v.end(), {k.x, k.y});
    }
  }
}

// Must match the order Interleave writes: position, normal, UV, colour and optional skin start at
// bytes 0, 12, 24, 32 and 48. The vertex array and its vertex buffer must be bound first, since
// both are recorded by these calls.
void MeshCache::Layout(bool skinned) {
  const GLsizei stride = static_cast<GLsizei>((skinned ? 14 : 12) * sizeof(float));
  const GLint sizes[5] = {3, 3, 2, 4, 2};
  size_t offset = 0;
  for (GLuint a = 0; a < (skinned ? 5u : 4u); ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
    offset += static_cast<size_t>(sizes[a]) * sizeof(float);
  }
}

void MeshCache::Upload(const MeshData& m, const std::vector<Vec2>* skin, GpuMesh& g) {
  std::vector<float> v;
  Interleave(m, skin, v);
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
               GL_STATIC_DRAW);
  Layout(skin != nullptr);
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
               GL_STATIC_DRAW);
  g.indexCount = static_cast<uint32_t>(m.indices.size());
  glBindVertexArray(0);
}

void MeshCache::UploadPool(const std::vector<const MeshData*>& meshes, GpuMesh& g,
                           std::vector<uint32_t>& firstIndex) {
  std::vector<float> v;
  std::vector<uint32_t> idx;
  firstIndex.clear();
  // Room for all of it first: growing by each mesh would copy the whole pool again each time.
  size_t vertices = 0, indices = 0;
  for (const MeshData* m : meshes) {
    if (!m) continue;
    vertices += m->positions.size();
    indices += m->indices.size();
  }
  v.reserve(vertices * 12);
  idx.reserve(indices);
  for (const MeshData* m : meshes) {
    // Counts the vertices already in the pool, 12 floats each: after a 24-vertex mesh v holds 288
    // floats and base is 24.
    const uint32_t base = static_cast<uint32_t>(v.size() / 12);
    // Pushed for a null mesh too, so firstIndex lines up with meshes position by position.
    firstIndex.push_back(static_cast<uint32_t>(idx.size()));
    if (!m) continue;
    Interleave(*m, nullptr, v);
    for (uint32_t i : m->indices) idx.push_back(base + i);
  }
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
               GL_STATIC_DRAW);
  Layout(false);
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
               idx.data(), GL_STATIC_DRAW);
  g.indexCount = static_cast<uint32_t>(idx.size());
  glBindVertexArray(0);
}

// Gives null for a missing or empty mesh. The skin is read only when uploading and is not part of
// the key, so a later call for the same mesh returns the first upload whatever skin it passes.
const GpuMesh* MeshCache::Get(const MeshHandle& mesh, const std::vector<Vec2>* skin) {
  if (!mesh || mesh->indices.empty() || mesh->positions.empty()) return nullptr;
  Entry& e = _entries[mesh.get()];
  // The address alone is not enough: the weak pointer must still lead to this very mesh.
  if (e.epoch == gl::Epoch() && e.mesh.lock() == mesh) return &e.gpu;
  // A new mesh at a recycled address, or a context that was replaced.
  if (e.epoch == gl::Epoch()) ReleaseEntry(e.gpu);
  e.gpu = {};
  e.mesh = mesh;
  if (skin)
    UploadSkinned(*mesh, *skin, e.gpu);
  else
    Upload(*mesh, skin, e.gpu);
  e.epoch = gl::Epoch();
  return &e.gpu;
}

// Frees the entries whose mesh is gone; a weak pointer does not do so by itself, so GPU memory
// stays in use until this runs or the address is reused.
void MeshCache::Collect() {
  for (auto it = _entries.begin(); it != _entries.end();) {
    if (it->second.mesh.expired()) {
      if (it->second.epoch == gl::Epoch()) ReleaseEntry(it->second.gpu);
      it = _entries.erase(it);
    } else {
      ++it;
    }
  }
}

// Makes no GL calls, for use when the context's objects are already lost. Entries stay, but their
// epoch no longer matches, so the next Get uploads them again.
void MeshCache::Forget() {
  for (auto& [k, e] : _entries) e.epoch = 0;
  _arenas.clear();
  _arenaEpoch = 0;
}

}  // namespace vigil
