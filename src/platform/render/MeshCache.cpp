/*
 * Keeps one GPU copy per mesh, found by the mesh's address. Each entry holds a weak reference,
 * which tells a living mesh from a new one at the same address, and the epoch of the GL context
 * its buffers were made in. Buffers are deleted only while that epoch is current, because the same
 * numbers may name other objects in a newer context.
 */
#include "platform/render/MeshCache.h"

#include <vector>

namespace vigil {

MeshCache::~MeshCache() {
  for (auto& [k, e] : _entries) {
    if (e.epoch == gl::Epoch()) Release(e.gpu);
  }
}

void MeshCache::Release(GpuMesh& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ibo) glDeleteBuffers(1, &g.ibo);
  g = {};
}

void MeshCache::Upload(const MeshData& m, const std::vector<Vec2>* skin, GpuMesh& g) {
  const size_t n = m.positions.size();
  const size_t floats = skin ? 14 : 12;
  std::vector<float> v;
  v.reserve(n * floats);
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
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = static_cast<GLsizei>(floats * sizeof(float));
  // Floats per attribute. The byte offsets come out as 0, 12, 24, 32 and 48, with a stride of 48
  // bytes, or 56 with skin.
  const GLint sizes[5] = {3, 3, 2, 4, 2};
  size_t offset = 0;
  for (GLuint a = 0; a < (skin ? 5u : 4u); ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
    offset += static_cast<size_t>(sizes[a]) * sizeof(float);
  }
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
               GL_STATIC_DRAW);
  g.indexCount = static_cast<uint32_t>(m.indices.size());
  // The vertex array records the index buffer binding, so it is unbound only after that buffer is
  // attached.
  glBindVertexArray(0);
}

// `skin` is read only when the mesh is uploaded; a later hit ignores it. The returned pointer
// lasts until Collect erases the entry, as map growth does not move it.
const GpuMesh* MeshCache::Get(const MeshHandle& mesh, const std::vector<Vec2>* skin) {
  if (!mesh || mesh->indices.empty() || mesh->positions.empty()) return nullptr;
  Entry& e = _entries[mesh.get()];
  if (e.epoch == gl::Epoch() && e.mesh.lock() == mesh) return &e.gpu;
  // A new mesh at a recycled address, or a context that was replaced.
  if (e.epoch == gl::Epoch()) Release(e.gpu);
  e.gpu = {};
  e.mesh = mesh;
  Upload(*mesh, skin, e.gpu);
  e.epoch = gl::Epoch();
  return &e.gpu;
}

void MeshCache::Collect() {
  for (auto it = _entries.begin(); it != _entries.end();) {
    if (it->second.mesh.expired()) {
      if (it->second.epoch == gl::Epoch()) Release(it->second.gpu);
      it = _entries.erase(it);
    } else {
      ++it;
    }
  }
}

void MeshCache::Forget() {
  // Relies on gl::Epoch() not being 0 for a live context: the next Get then uploads again without
  // deleting the old names.
  for (auto& [k, e] : _entries) e.epoch = 0;
}

}  // namespace vigil
