/*
 * Builds vertex and index data for simple shapes on the CPU. Flat shapes come from AddFace, one
 * quad at a time; round ones are (radius, y) profiles that Lathe spins about Y, with FixWinding
 * run last to settle the triangle order. The shape accessors keep their result in function
 * statics, so callers share one mesh and Coarser can recognise a shape by comparing handles.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace vigil {

namespace {

constexpr float kPi = 3.14159265358979f;

// In this left-handed world a triangle is counter-clockwise seen from outside when
// cross(b - a, c - a) points inwards; flip any triangle whose normals disagree.
void FixWinding(MeshData& m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    // The three normals are summed so that one odd corner doesn't decide the side. Normals must be
    // filled before this runs; a zero dot product leaves the triangle as it is.
    Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    Vec3 x = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(x, n) > 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

// One flat face: corner p, edges u (screen right) and v (screen up) as seen from outside.
void AddFace(MeshData& m, const Vec3& p, const Vec3& u, const Vec3& v, const Vec4& color) {
  // cross(u, v) points inwards for edges given this way, hence the minus: u = +X and v = +Y give
  // +Z, so the face looks to -Z. Edges must not be zero or parallel, as the result is normalised.
  Vec3 n = -glm::normalize(glm::cross(u, v));
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  const Vec3 corners[4] = {p, p + u, p + u + v, p + v};
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    m.positions.push_back(corners[i]);
    m.normals.push_back(n);
    m.uvs.push_back(uv[i]);
    if (!m.colors.empty() || color != Vec4(1)) m.colors.push_back(color);
  }
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// A surface of revolution about Y from a profile of (radius, y) points, bottom to top.
MeshHandle Lathe(const char* name, const std::vector<Vec2>& profile, int segments, bool caps) {
  auto m = std::make_shared<MeshData>();
  m->name = name;
  const int rings = static_cast<int>(profile.size());
  for (int r = 0; r < rings; ++r) {
    Vec2 prev = profile[static_cast<size_t>(r > 0 ? r - 1 : r)];
    Vec2 next = profile[static_cast<size_t>(r + 1 < rings ? r + 1 : r)];
    Vec2 tangent = next - prev;
    // The tangent turned by a quarter: a wall going straight up, (0, 2), gives (1, 0), straight
    // out. The profile must run upwards, or this points inwards.
    Vec2 n2 = glm::normalize(Vec2(tangent.y, -tangent.x));  // outward in (radius, y)
    // Runs to segments inclusive: the last column repeats the first position with u = 1 instead of
    // 0, so the texture doesn't run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 dir(std::cos(a), 0, std::sin(a));
      float rad = profile[static_cast<size_t>(r)].x;
      m->positions.push_back(dir * rad + Vec3(0, profile[static_cast<size_t>(r)].y, 0));
      Vec3 n = dir * n2.x + Vec3(0, n2.y, 0);
      m->normals.push_back(glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0));
      m->uvs.push_back({static_cast<float>(s) / static_cast<float>(segments),
                        static_cast<float>(r) / static_cast<float>(rings - 1)});
    }
  }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r + 1 < static_cast<uint32_t>(rings); ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // a and b lie on the lower ring, c and d above them. On a ring of radius 0 its two corners
      // coincide, so the triangle without area is left out.
      uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
      if (profile[r].x > 0) m->indices.insert(m->indices.end(), {a, c, b});
      if (profile[r + 1].x > 0) m->indices.insert(m->indices.end(), {b, c, d});
    }
  }
  if (caps) {
    for (int end = 0; end < 2; ++end) {
      Vec2 pr = profile[end == 0 ? 0 : static_cast<size_t>(rings - 1)];
      Vec3 n(0, end == 0 ? -1.f : 1.f, 0);
      uint32_t centre = static_cast<uint32_t>(m->positions.size());
      m->positions.push_back({0, pr.y, 0});
      m->normals.push_back(n);
      m->uvs.push_back({0.5f, 0.5f});
      for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m->positions.push_back({std::cos(a) * pr.x, pr.y, std::sin(a) * pr.x});
        m->normals.push_back(n);
        m->uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
      }
      for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        m->indices.insert(m->indices.end(), {centre, centre + 1 + s, centre + 2 + s});
      }
    }
  }
  // Both caps were indexed in the same direction, so one of them faces the wrong way until this
  // has run.
  FixWinding(*m);
  return m;
}

// A quarter arc of steps + 1 points, lowest first: from the bottom pole out to the full radius or,
// with top, from there up to the pole. Radius 0.5, centre -0.5 and one step give about (0, -1) and
// (0.5, -0.5).
std::vector<Vec2> HalfCircle(float radius, float yCentre, bool top, int steps) {
  std::vector<Vec2> out;
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    float a = top ? t * kPi * 0.5f : -kPi * 0.5f + t * kPi * 0.5f;
    out.push_back({radius * std::cos(a), yCentre + radius * std::sin(a)});
  }
  return out;
}

}  // namespace

// Adds 24 vertices, four for each side, since a corner shared between sides couldn't carry a flat
// normal for each. The edge pairs are chosen so that AddFace's normal looks outwards, which needs
// sizes above zero.
void Primitives::AppendBox(MeshData& m, const Vec3& c, const Vec3& size, const Vec4& color) {
  Vec3 h = size * 0.5f;
  Vec3 X(size.x, 0, 0), Y(0, size.y, 0), Z(0, 0, size.z);
  AddFace(m, c + Vec3(-h.x, -h.y, -h.z), X, Y, color);  // -Z
  AddFace(m, c + Vec3(h.x, -h.y, h.z), -X, Y, color);   // +Z
  AddFace(m, c + Vec3(h.x, -h.y, -h.z), Z, Y, color);   // +X
  AddFace(m, c + Vec3(-h.x, -h.y, h.z), -Z, Y, color);  // -X
  AddFace(m, c + Vec3(-h.x, h.y, -h.z), X, Z, color);   // +Y
  AddFace(m, c + Vec3(-h.x, -h.y, h.z), X, -Z, color);  // -Y
}

// The cross product's length is twice the triangle's area, so large triangles weigh more in the
// sum. Vertices that share a position but not an index are not smoothed together, and one without
// a usable triangle gets +Y.
void Primitives::ComputeNormals(MeshData& m) {
  m.normals.assign(m.positions.size(), Vec3(0));
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    if (a >= m.positions.size() || b >= m.positions.size() || c >= m.positions.size()) continue;
    // Counter-clockwise from outside makes this cross product point inwards (left-handed).
    Vec3 n = -glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    m.normals[a] += n;
    m.normals[b] += n;
    m.normals[c] += n;
  }
  for (Vec3& n : m.normals) n = glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
}

MeshHandle Primitives::Box() {
  static const MeshHandle mesh = [] {
    auto m = std::make_shared<MeshData>();
    m->name = "Box";
    AppendBox(*m, Vec3(0), Vec3(1));
    return m;
  }();
  return mesh;
}

namespace {

// Segments around and steps per quarter circle for each level of detail (0 is the full shape).
constexpr int kSphereSegments[3] = {24, 12, 7};
// These run from pole to pole, the capsule's over a quarter circle: 12 here and 6 there are both
// 15 degrees a step.
constexpr int kSphereSteps[3] = {12, 6, 4};
constexpr int kCapsuleSegments[3] = {20, 10, 7};
constexpr int kCapsuleSteps[3] = {6, 3, 1};
constexpr int kCylinderSegments[3] = {20, 10, 7};

MeshHandle MakeSphere(int lod) {
  std::vector<Vec2> profile;
  const int steps = kSphereSteps[lod];
  for (int i = 0; i <= steps; ++i) {
    float a = -kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(steps);
    profile.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
  }
  // The cosine of a rounded quarter turn isn't exactly 0, and Lathe skips the pole's empty
  // triangles only when the radius isn't above 0.
  profile.front().x = profile.back().x = 0;
  return Lathe("Sphere", profile, kSphereSegments[lod], false);
}

MeshHandle MakeCapsule(int lod) {
  std::vector<Vec2> profile = HalfCircle(0.5f, -0.5f, false, kCapsuleSteps[lod]);
  std::vector<Vec2> top = HalfCircle(0.5f, 0.5f, true, kCapsuleSteps[lod]);
  // The bottom arc ends at (0.5, -0.5) and the top one starts at (0.5, 0.5); the band Lathe puts
  // between them is the straight wall.
  profile.insert(profile.end(), top.begin(), top.end());
  profile.front().x = profile.back().x = 0;
  return Lathe("Capsule", profile, kCapsuleSegments[lod], false);
}

MeshHandle MakeCylinder(int lod) {
  return Lathe("Cylinder", {{0.5f, -1.f}, {0.5f, 1.f}}, kCylinderSegments[lod], true);
}

}  // namespace

MeshHandle Primitives::Sphere() {
  static const MeshHandle mesh = MakeSphere(0);
  return mesh;
}

MeshHandle Primitives::Capsule() {
  static const MeshHandle mesh = MakeCapsule(0);
  return mesh;
}

MeshHandle Primitives::Cylinder() {
  static const MeshHandle mesh = MakeCylinder(0);
  return mesh;
}

// Matches by handle, so only the shared full meshes are swapped; a copy or an already coarse mesh
// comes back unchanged. Levels above 2 count as 2. A sphere goes from 528 triangles to 120, then
// 42.
MeshHandle Primitives::Coarser(const MeshHandle& mesh, int lod) {
  if (lod <= 0) return mesh;
  lod = std::min(lod, 2);
  static const MeshHandle spheres[2] = {MakeSphere(1), MakeSphere(2)};
  static const MeshHandle capsules[2] = {MakeCapsule(1), MakeCapsule(2)};
  static const MeshHandle cylinders[2] = {MakeCylinder(1), MakeCylinder(2)};
  if (mesh == Sphere()) return spheres[lod - 1];
  if (mesh == Capsule()) return capsules[lod - 1];
  if (mesh == Cylinder()) return cylinders[lod - 1];
  return mesh;
}

MeshHandle Primitives::Plane() {
  static const MeshHandle mesh = [] {
    auto m = std::make_shared<MeshData>();
    m->name = "Plane";
    AddFace(*m, Vec3(-5, 0, -5), Vec3(10, 0, 0), Vec3(0, 0, 10), Vec4(1));
    return m;
  }();
  return mesh;
}

MeshHandle Primitives::Quad() {
  static const MeshHandle mesh = [] {
    auto m = std::make_shared<MeshData>();
    m->name = "Quad";
    AddFace(*m, Vec3(-0.5f, -0.5f, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec4(1));
    return m;
  }();
  return mesh;
}

MeshHandle Primitives::ByName(std::string_view name) {
  if (name == "Box") return Box();
  if (name == "Sphere") return Sphere();
  if (name == "Capsule") return Capsule();
  if (name == "Cylinder") return Cylinder();
  if (name == "Plane") return Plane();
  if (name == "Quad") return Quad();
  return nullptr;
}

}  // namespace vigil
