/*
 * Turns box-shaped occluders into world-space bounds and rasterises their faces on the CPU into a
 * coarse depth grid, against which other bounds are then tested. Begin has to run first in a
 * frame, because it sizes the grid and stores the matrix that both drawing and testing project
 * with. AddBox passes each eye-facing side to AddPolygon, which lowers the depth of the pixels it
 * fully covers. Visible only reads the grid, so its answer depends on the boxes added before the
 * call.
 */
#include "platform/render/Occluder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

namespace vigil {

void Occluder::Reflect(ClassBuilder& b) {
  b.Field("center", &Occluder::center).Field("size", &Occluder::size);
}

bool Occluder::WorldBox(Bounds& out) const {
  if (size.x <= 0 || size.y <= 0 || size.z <= 0) return false;
  const Mat4& m = transform().localToWorldMatrix();
  // Axis-aligned only: every column of the rotation-scale part along one axis.
  for (int c = 0; c < 3; ++c) {
    // Exactly one entry above the tolerance passes, so quarter turns and mirrored axes are
    // accepted, while an axis scaled to about zero is refused along with slanted ones.
    int nonZero = 0;
    for (int r = 0; r < 3; ++r) nonZero += std::fabs(m[c][r]) > 1e-4f ? 1 : 0;
    if (nonZero != 1) return false;
  }
  // Reset only after the checks, so a refused box leaves the caller's value untouched.
  out = Bounds();
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the signs: i = 5 gives +x, -y, +z, so size (2, 4, 6) about a zero center
    // yields (1, -2, 3).
    const Vec3 corner = center + size * 0.5f * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    out.Encapsulate(Vec3(m * Vec4(corner, 1)));
  }
  return true;
}

void OcclusionBuffer::Begin(const Mat4& viewProj) {
  _viewProj = viewProj;
  // 1 is the far end of NDC depth, so any face drawn in front of it wins the min in AddPolygon.
  _depth.assign(static_cast<size_t>(kWidth * kHeight), 1.f);
  _boxes = 0;
}

void OcclusionBuffer::AddBox(const Bounds& box, const Vec3& eye) {
  const Vec3 lo = box.center - box.extents, hi = box.center + box.extents;
  // Inside the box the eye sees nothing of it as a wall.
  if (glm::all(glm::greaterThan(eye, lo)) && glm::all(glm::lessThan(eye, hi))) return;
  ++_boxes;
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      const float plane = side ? hi[axis] : lo[axis];
      // Only the faces turned to the eye: the far ones lie behind them.
      if (side ? eye[axis] <= plane : eye[axis] >= plane) continue;
      // The other two axes in cyclic order; the winding still differs between opposite sides,
      // which AddPolygon evens out with orient.
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      Vec4 clip[4];
      const float us[4] = {lo[u], hi[u], hi[u], lo[u]}, vs[4] = {lo[v], lo[v], hi[v], hi[v]};
      for (int k = 0; k < 4; ++k) {
        Vec3 p;
        p[axis] = plane;
        p[u] = us[k];
        p[v] = vs[k];
        clip[k] = _viewProj * Vec4(p, 1);
      }
      AddPolygon(clip, 4);
    }
  }
}

void OcclusionBuffer::AddPolygon(const Vec4* clip, int n) {
  // Clipped to the near plane (z >= -w) first; the part behind the eye hides nothing.
  Vec4 poly[8];
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Vec4 &a = clip[i], &b = clip[(i + 1) % n];
    const float da = a.z + a.w, db = b.z + b.w;
    if (da >= 0) poly[m++] = a;
    // The edge crosses the plane where z + w is 0: with da = 1 and db = -3 the factor is 0.25, and
    // 1 + 0.25 * -4 = 0.
    if ((da >= 0) != (db >= 0)) poly[m++] = a + (b - a) * (da / (da - db));
  }
  if (m < 3) return;
  Vec3 s[8];  // pixels (x, y) and NDC depth
  for (int i = 0; i < m; ++i) {
    const float w = std::max(poly[i].w, 1e-6f);
    s[i] = Vec3((poly[i].x / w * 0.5f + 0.5f) * kWidth, (poly[i].y / w * 0.5f + 0.5f) * kHeight,
                poly[i].z / w);
  }
  // Depth over the polygon's plane in screen space: z = a x + b y + c.
  const Vec3 e1 = s[1] - s[0], e2 = s[2] - s[0];
  const float det = e1.x * e2.y - e1.y * e2.x;
  if (std::fabs(det) < 1e-6f) return;  // seen edge on
  const float a = (e1.z * e2.y - e2.z * e1.y) / det, b = (e2.z * e1.x - e1.z * e2.x) / det;
  const float c = s[0].z - a * s[0].x - b * s[0].y;
  // Flips the edge test for clockwise polygons, so either winding has its inside on the
  // non-negative side.
  const float orient = det > 0 ? 1.f : -1.f;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (int i = 0; i < m; ++i) {
    minX = std::min(minX, s[i].x), maxX = std::max(maxX, s[i].x);
    minY = std::min(minY, s[i].y), maxY = std::max(maxY, s[i].y);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(minX))),
            x1 = std::min(kWidth - 1, static_cast<int>(std::ceil(maxX)));
  const int y0 = std::max(0, static_cast<int>(std::floor(minY))),
            y1 = std::min(kHeight - 1, static_cast<int>(std::ceil(maxY)));
  auto inside = [&](float x, float y) {
    for (int i = 0; i < m; ++i) {
      const Vec3 &p = s[i], &q = s[(i + 1) % m];
      if (orient * ((q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x)) < 0) return false;
    }
    return true;
  };
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      // Covered only when all four corners of the pixel are inside.
      if (!inside(fx, fy) || !inside(fx + 1, fy) || !inside(fx, fy + 1) || !inside(fx + 1, fy + 1))
        continue;
      // A linear depth peaks at a pixel corner, and the sign of each slope decides which: at fx =
      // 10, a = 0.01 takes 0.11 and a = -0.01 takes -0.10.
      const float far = c + std::max(a * fx, a * (fx + 1)) + std::max(b * fy, b * (fy + 1));
      float& d = _depth[static_cast<size_t>(y * kWidth + x)];
      d = std::min(d, far);
    }
  }
}

bool OcclusionBuffer::Visible(const Bounds& box) const {
  if (_boxes == 0 || box.empty()) return true;
  const Vec3 lo = box.center - box.extents, hi = box.center + box.extents;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f, nearest = 1e30f;
  for (int i = 0; i < 8; ++i) {
    const Vec3 p(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    const Vec4 c = _viewProj * Vec4(p, 1);
    if (c.z < -c.w || c.w <= 1e-6f) return true;  // reaches the eye's plane: not tested
    const float x = (c.x / c.w * 0.5f + 0.5f) * kWidth, y = (c.y / c.w * 0.5f + 0.5f) * kHeight;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
    // The smallest depth of a box in front of the eye is at one of its corners, so eight points
    // are enough.
    nearest = std::min(nearest, c.z / c.w);
  }
  // Rounding down at both ends takes in every pixel touched: 10.2 to 12.7 tests pixels 10, 11 and
  // 12.
  const int x0 = std::max(0, static_cast<int>(std::floor(minX))),
            x1 = std::min(kWidth - 1, static_cast<int>(std::floor(maxX)));
  const int y0 = std::max(0, static_cast<int>(std::floor(minY))),
            y1 = std::min(kHeight - 1, static_cast<int>(std::floor(maxY)));
  if (x0 > x1 || y0 > y1) return true;  // off the picture: the frustum decides
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Equal depth counts as visible, and one such pixel settles it.
      if (_depth[static_cast<size_t>(y * kWidth + x)] >= nearest) return true;
    }
  }
  return false;
}

}  // namespace vigil
