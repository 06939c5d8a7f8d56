/*
 * Supplies mesh geometry to physics as a convex hull for a body or as a triangle tree otherwise.
 * Awake fills _mesh through the shared loader unless code has already set one, and BuildShape and
 * AppendTriangles both read from it. Scale is applied to the vertices here, so the Bullet shapes
 * carry it in their points.
 */
#include "platform/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Log.h"

namespace vigil {
namespace {

// A function-local static is constructed on first use, so a loader can be installed at any point
// of start-up.
MeshCollider::MeshLoader& Loader() {
  static MeshCollider::MeshLoader loader;
  return loader;
}

// Bullet reads the triangles in place, so the shape keeps its own copy of them.
struct MeshStorage {
  std::vector<btScalar> verts;
  std::vector<int> indices;
  btTriangleIndexVertexArray array;
  // The pointers are taken from the members after the move, and stay good only while neither
  // vector is resized.
  MeshStorage(std::vector<btScalar> v, std::vector<int> i) : verts(std::move(v)), indices(std::move(i)) {
    btIndexedMesh m;
    m.m_numTriangles = static_cast<int>(indices.size() / 3);
    m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    m.m_triangleIndexStride = 3 * sizeof(int);
    m.m_numVertices = static_cast<int>(verts.size() / 3);
    m.m_vertexBase = reinterpret_cast<const unsigned char*>(verts.data());
    m.m_vertexStride = 3 * sizeof(btScalar);
    array.addIndexedMesh(m, PHY_INTEGER);
  }
};

// The storage is a base, not a member, because bases are built in order: Bullet's constructor
// reads the triangles to build its tree, so they must exist before it and outlive it.
class OwnedMeshShape final : private std::unique_ptr<MeshStorage>, public btBvhTriangleMeshShape {
 public:
  explicit OwnedMeshShape(std::unique_ptr<MeshStorage> s)
      : std::unique_ptr<MeshStorage>(std::move(s)), btBvhTriangleMeshShape(&get()->array, true) {}
};

}  // namespace

void MeshCollider::Reflect(ClassBuilder& b) {
  Collider::Reflect(b);
  b.Field("mesh", &MeshCollider::_meshPath);
}

void MeshCollider::SetMeshLoader(MeshLoader loader) { Loader() = std::move(loader); }

void MeshCollider::SetMesh(MeshHandle mesh) {
  _mesh = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::Awake() {
  // A mesh set by code wins over the path.
  if (_mesh || _meshPath.empty()) return;
  if (!Loader()) {
    Log::Error("MeshCollider on '" + gameObject().Path() + "': no mesh loader for '" + _meshPath.path + "'");
    return;
  }
  _mesh = Loader()(_meshPath.path);
  if (!_mesh) Log::Error("MeshCollider on '" + gameObject().Path() + "': cannot load '" + _meshPath.path + "'");
}

Vec3 MeshCollider::LocalHalfExtents() const {
  if (!_mesh || _mesh->positions.empty()) return Vec3(0);
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const Vec3& p : _mesh->positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Measured from the origin, not from the middle of the mesh: x running from -1 to 3 gives 3, so
  // the box about the origin covers every vertex.
  return glm::max(glm::abs(lo), glm::abs(hi));
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vec3& scale, bool onBody) const {
  if (!_mesh || _mesh->indices.size() < 3 || _mesh->positions.empty()) return nullptr;
  if (onBody) {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update, which is then done once after the last point.
    for (const Vec3& p : _mesh->positions) hull->addPoint(btVector3(p.x * scale.x, p.y * scale.y, p.z * scale.z), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    return hull;
  }
  std::vector<btScalar> v;
  v.reserve(_mesh->positions.size() * 3);
  for (const Vec3& p : _mesh->positions) {
    v.push_back(p.x * scale.x);
    v.push_back(p.y * scale.y);
    v.push_back(p.z * scale.z);
  }
  std::vector<int> idx;
  idx.reserve(_mesh->indices.size());
  const uint32_t n = static_cast<uint32_t>(_mesh->positions.size());
  // Leftover indices that do not fill a triangle are dropped: 8 indices give 2 triangles.
  for (size_t i = 0; i + 2 < _mesh->indices.size(); i += 3) {
    uint32_t a = _mesh->indices[i], b = _mesh->indices[i + 1], c = _mesh->indices[i + 2];
    // One bad index rejects the whole shape, since Bullet would use it to read outside the vertex
    // array.
    if (a >= n || b >= n || c >= n) {
      Log::Error("MeshCollider on '" + gameObject().Path() + "': mesh '" + _mesh->name + "' has an index out of range");
      return nullptr;
    }
    idx.insert(idx.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
  }
  return std::make_unique<OwnedMeshShape>(std::make_unique<MeshStorage>(std::move(v), std::move(idx)));
}

void MeshCollider::AppendTriangles(std::vector<Vec3>& verts, std::vector<uint32_t>& indices) const {
  if (!_mesh) return;
  const Transform& t = transform();
  Mat4 m = ShapeToWorld() * glm::scale(Mat4(1), t.lossyScale());
  uint32_t base = static_cast<uint32_t>(verts.size());
  // Every vertex is added, used or not, so that base plus a mesh index finds the right one.
  for (const Vec3& p : _mesh->positions) verts.push_back(Vec3(m * Vec4(p, 1)));
  const uint32_t n = static_cast<uint32_t>(_mesh->positions.size());
  for (size_t i = 0; i + 2 < _mesh->indices.size(); i += 3) {
    uint32_t a = _mesh->indices[i], b = _mesh->indices[i + 1], c = _mesh->indices[i + 2];
    // Here only the bad triangle is left out and the rest are kept.
    if (a >= n || b >= n || c >= n) continue;
    indices.insert(indices.end(), {base + a, base + b, base + c});
  }
}

}  // namespace vigil
