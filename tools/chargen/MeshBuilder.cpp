/*
 * Collects flat-faced shapes and writes them out as one mesh in JSON. Each shape is split into
 * convex polygons that go through Face, which adds vertices and triangles. The current colour and
 * sub-mesh apply to faces added afterwards, so set them before the shape.
 */
#include "MeshBuilder.h"

#include <cmath>

namespace chargen {

namespace {

V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector, as from three corners on one line, gives straight up instead of a division by
// zero.
V3 Normalize(V3 v) {
  const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return l > 0 ? v * (1 / l) : V3{0, 1, 0};
}

}  // namespace

// The list only grows, so returning to an earlier sub-mesh keeps its triangles, and a skipped
// index leaves an empty sub-mesh. `index` must not be negative.
void MeshBuilder::SetSubMesh(int index) {
  _sub = index;
  if (_indices.size() <= static_cast<size_t>(index))
    _indices.resize(static_cast<size_t>(index) + 1);
}

void MeshBuilder::Face(const std::vector<V3>& c) {
  // Needed for faces added before any SetSubMesh call, when there is no list yet.
  if (_indices.size() <= static_cast<size_t>(_sub)) _indices.resize(static_cast<size_t>(_sub) + 1);
  const V3 n = Normalize(Cross(Sub(c[1], c[0]), Sub(c[2], c[0])));
  // Corners are not shared between faces, because each face needs its own normal to look flat.
  const uint32_t base = static_cast<uint32_t>(_verts.size());
  for (size_t i = 0; i < c.size(); ++i) {
    // Corners 0 to 3 get (0,0), (1,0), (1,1) and (0,1); further corners of a cap repeat (0,1).
    const double u = (i == 1 || i == 2) ? 1 : 0, v = i >= 2 ? 1 : 0;
    _verts.push_back({c[i], n, u, v, _color});
  }
  // A fan around the first corner: a quad with base 8 gives 8, 9, 10 and 8, 10, 11.
  for (uint32_t i = 1; i + 1 < c.size(); ++i) {
    _indices[static_cast<size_t>(_sub)].insert(_indices[static_cast<size_t>(_sub)].end(),
                                               {base, base + i, base + i + 1});
  }
}

void MeshBuilder::Quad(V3 a, V3 b, V3 c, V3 d) { Face({a, b, c, d}); }

void MeshBuilder::Box(V3 center, V3 size) {
  const V3 h = size * 0.5;
  const double x0 = center.x - h.x, x1 = center.x + h.x, y0 = center.y - h.y, y1 = center.y + h.y,
               z0 = center.z - h.z, z1 = center.z + h.z;
  Hex({V3{x0, y0, z0},
       {x1, y0, z0},
       {x1, y0, z1},
       {x0, y0, z1},
       {x0, y1, z0},
       {x1, y1, z0},
       {x1, y1, z1},
       {x0, y1, z1}});
}

void MeshBuilder::Hex(const std::array<V3, 8>& c, bool skipBottom) {
  // Bottom 0..3, top 4..7, each -x-z, +x-z, +x+z, -x+z.
  if (!skipBottom) Face({c[0], c[1], c[2], c[3]});
  Face({c[4], c[7], c[6], c[5]});  // top
  Face({c[0], c[4], c[5], c[1]});  // back (-z)
  Face({c[2], c[6], c[7], c[3]});  // front (+z)
  Face({c[1], c[5], c[6], c[2]});  // right (+x)
  Face({c[3], c[7], c[4], c[0]});  // left (-x)
}

void MeshBuilder::CylinderX(V3 center, double radius, double width, int segments) {
  const double kPi = 3.14159265358979323846;
  const double x0 = center.x - width / 2, x1 = center.x + width / 2;
  std::vector<V3> left, right;
  for (int i = 0; i < segments; ++i) {
    const double a = 2 * kPi * i / segments;
    const double y = center.y + radius * std::cos(a), z = center.z + radius * std::sin(a);
    left.push_back({x0, y, z});
    right.push_back({x1, y, z});
  }
  for (int i = 0; i < segments; ++i) {
    const int j = (i + 1) % segments;
    Face({left[static_cast<size_t>(i)], left[static_cast<size_t>(j)], right[static_cast<size_t>(j)],
          right[static_cast<size_t>(i)]});
  }
  // Seen from -x the ring runs clockwise, so it is reversed to make the cap face outwards.
  std::vector<V3> capL(left.rbegin(), left.rend());
  Face(capL);
  Face(right);
}

Json MeshBuilder::ToJson() const {
  Json pos = Json::array(), nrm = Json::array(), uv = Json::array(), col = Json::array(),
       idx = Json::array(), sub = Json::array();
  for (const Vertex& v : _verts) {
    for (double d : {v.p.x, v.p.y, v.p.z}) pos.push_back(Round(d));
    for (double d : {v.n.x, v.n.y, v.n.z}) nrm.push_back(Round(d));
    uv.push_back(v.u);
    uv.push_back(v.v);
    for (double d : {v.c.r, v.c.g, v.c.b, v.c.a}) col.push_back(Round(d));
  }
  uint32_t first = 0;
  // All sub-meshes share one index array as [first, count] ranges: lists of 36 and 12 indices give
  // [0, 36] and [36, 12].
  for (const auto& list : _indices) {
    for (uint32_t i : list) idx.push_back(i);
    sub.push_back(Json::array({first, static_cast<uint32_t>(list.size())}));
    first += static_cast<uint32_t>(list.size());
  }
  Json j;
  j["positions"] = pos;
  j["normals"] = nrm;
  j["uvs"] = uv;
  j["colors"] = col;
  j["indices"] = idx;
  if (_indices.size() > 1) j["subMeshes"] = sub;
  return j;
}

}  // namespace chargen
