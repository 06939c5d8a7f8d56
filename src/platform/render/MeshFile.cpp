/*
 * Turns scene data into meshes and remembers what would be costly to repeat. A mesh field resolves
 * to a primitive, a mesh file or an inline object, and the last two go through the same parser and
 * checks. Files and local bounds are cached with weak references, so the caches do not keep a mesh
 * alive.
 */
#include "platform/render/MeshFile.h"

#include <map>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"
#include "platform/render/Primitives.h"

namespace vigil {

namespace {

// Fills `out` with N numbers per vertex. For N = 3, six numbers make two vertices and item 4 lands
// in out[1][1]. A missing key succeeds and leaves `out` as it was.
template <class V, int N>
bool ReadFlat(const Json& j, const char* key, std::vector<V>& out, std::string& err) {
  if (!j.contains(key)) return true;
  const Json& a = j[key];
  if (!a.is_array() || a.size() % N != 0) {
    err = std::string("mesh '") + key + "' must be a flat list of numbers, " + std::to_string(N) +
          " per vertex";
    return false;
  }
  out.resize(a.size() / N);
  for (size_t i = 0; i < a.size(); ++i) {
    float f;
    if (!ToFloat(a[i], f)) {
      err = std::string("mesh '") + key + "' item " + std::to_string(i) + " is not a number that fits a float";
      return false;
    }
    out[i / N][static_cast<int>(i % N)] = f;
  }
  return true;
}

}  // namespace

// The order matters: indices are checked against the positions, and sub-meshes against the
// indices. On failure `m` may be partly filled, so callers should pass a fresh mesh and drop it on
// error.
bool MeshFile::FromJson(const Json& j, MeshData& m, std::string& err) {
  if (!j.is_object()) {
    err = "expected a mesh object";
    return false;
  }
  // Unknown keys are errors, so a misspelt "normal" is reported instead of being silently replaced
  // by computed normals.
  for (auto& [k, v] : j.items()) {
    if (k != "name" && k != "positions" && k != "indices" && k != "normals" && k != "uvs" &&
        k != "colors" && k != "subMeshes") {
      err = "mesh: unknown key '" + k + "'";
      return false;
    }
  }
  if (j.contains("name") && j["name"].is_string()) m.name = j["name"].get<std::string>();
  if (!ReadFlat<Vec3, 3>(j, "positions", m.positions, err) ||
      !ReadFlat<Vec3, 3>(j, "normals", m.normals, err) ||
      !ReadFlat<Vec2, 2>(j, "uvs", m.uvs, err) || !ReadFlat<Vec4, 4>(j, "colors", m.colors, err)) {
    return false;
  }
  const Json& idx = j.contains("indices") ? j["indices"] : Json::array();
  if (!idx.is_array() || idx.size() % 3 != 0) {
    err = "mesh 'indices' must be a list of triples";
    return false;
  }
  for (const Json& i : idx) {
    // Negative and fractional numbers fail the type test. The comparison is done in 64 bits, so a
    // huge value cannot wrap into range when it is narrowed below.
    if (!i.is_number_unsigned() || i.get<uint64_t>() >= m.positions.size()) {
      err = "mesh index out of range of its " + std::to_string(m.positions.size()) + " positions";
      return false;
    }
    m.indices.push_back(static_cast<uint32_t>(i.get<uint64_t>()));
  }
  for (auto* list : {&m.normals}) {
    if (!list->empty() && list->size() != m.positions.size()) {
      err = "mesh 'normals' must have one entry per position";
      return false;
    }
  }
  if ((!m.uvs.empty() && m.uvs.size() != m.positions.size()) ||
      (!m.colors.empty() && m.colors.size() != m.positions.size())) {
    err = "mesh 'uvs' and 'colors' must have one entry per position";
    return false;
  }
  if (j.contains("subMeshes")) {
    const Json& sm = j["subMeshes"];
    if (!sm.is_array()) {
      err = "mesh 'subMeshes' must be a list of [firstIndex, indexCount]";
      return false;
    }
    for (const Json& s : sm) {
      // The start is tested first so that the subtraction cannot go below zero. With 12 indices,
      // [6, 6] fits, while [6, 9] fails because only 6 remain.
      if (!s.is_array() || s.size() != 2 || !s[0].is_number_unsigned() ||
          !s[1].is_number_unsigned() ||
          s[0].get<uint64_t>() > m.indices.size() ||
          s[1].get<uint64_t>() > m.indices.size() - s[0].get<uint64_t>() ||
          s[1].get<uint64_t>() % 3 != 0) {
        err = "mesh sub-mesh must be [firstIndex, indexCount] inside the index list";
        return false;
      }
      m.subMeshes.push_back({s[0].get<uint32_t>(), s[1].get<uint32_t>()});
    }
  }
  if (m.normals.empty()) Primitives::ComputeNormals(m);
  return true;
}

// Measures a mesh once and then answers from the cache, so positions must not change after the
// first call. A null mesh gives default bounds.
Bounds MeshFile::LocalBounds(const MeshHandle& mesh) {
  static std::unordered_map<const MeshData*, std::pair<std::weak_ptr<const MeshData>, Bounds>>
      cache;
  if (!mesh) return {};
  auto it = cache.find(mesh.get());
  // The address alone is not enough, as a new mesh may sit where a freed one was; the weak
  // reference must still lead to this very mesh.
  if (it != cache.end() && it->second.first.lock() == mesh) return it->second.second;
  Bounds b;
  for (const Vec3& p : mesh->positions) b.Encapsulate(p);
  // This drops living meshes too; they are simply measured again when next asked for.
  if (cache.size() > 4096) cache.clear();  // forget meshes long gone
  cache[mesh.get()] = {mesh, b};
  return b;
}

// `v` is assigned only on success, so a failed read leaves the field's earlier mesh in place.
bool FieldCodec<MeshHandle>::Read(const Json& j, MeshHandle& v, LoadContext& ctx,
                                  std::string& err) {
  static std::map<std::string, std::weak_ptr<const MeshData>> files;
  if (j.is_null()) {
    v.reset();
    return true;
  }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (MeshHandle p = Primitives::ByName(s)) {
      v = p;
      return true;
    }
    // Text with neither a slash nor a dot is taken as a mistyped primitive name, so "Spher" gets
    // the list of names, while "car.json" goes on as a path.
    if (s.find('/') == std::string::npos && s.find('.') == std::string::npos) {
      err = "unknown mesh '" + s +
            "' (Box, Sphere, Capsule, Cylinder, Plane, Quad or a mesh file path)";
      return false;
    }
    if (!ctx.CheckAssetPath(s, err)) return false;
    Engine* e = Engine::TryCurrent();
    std::string key = e ? e->assets().FullPath(s) : s;
    if (auto it = files.find(key); it != files.end()) {
      if (auto m = it->second.lock()) {
        v = m;
        return true;
      }
    }
    std::string text;
    if (!e || !e->assets().ReadText(s, text, err)) {
      if (err.empty()) err = "cannot read mesh '" + s + "'";
      return false;
    }
    Json doc;
    if (!ParseJsonText(text, s, doc, err)) return false;
    auto m = std::make_shared<MeshData>();
    if (!MeshFile::FromJson(doc, *m, err)) {
      err = s + ": " + err;
      return false;
    }
    // Stored only after parsing succeeded, so a broken file is read again next time. This also
    // replaces an expired entry.
    files[key] = m;
    v = m;
    return true;
  }
  // Inline meshes are not shared: each read makes its own.
  auto m = std::make_shared<MeshData>();
  if (!MeshFile::FromJson(j, *m, err)) return false;
  v = m;
  return true;
}

}  // namespace vigil
