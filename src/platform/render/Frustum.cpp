#include "platform/render/Frustum.h"

namespace vigil {

Frustum::Frustum(const Mat4& m) {
  // Gribb/Hartmann: each plane is a sum or difference of the matrix's fourth row and another.
  Mat4 t = glm::transpose(m);
  _planes[0] = t[3] + t[0];
  _planes[1] = t[3] - t[0];
  _planes[2] = t[3] + t[1];
  _planes[3] = t[3] - t[1];
  _planes[4] = t[3] + t[2];
  _planes[5] = t[3] - t[2];
  for (Vec4& p : _planes) p /= glm::length(Vec3(p));
}

bool Frustum::Intersects(const Bounds& b) const {
  if (b.empty()) return false;
  for (const Vec4& p : _planes) {
    Vec3 n(p);
    float r = glm::dot(glm::abs(n), b.extents);
    if (glm::dot(n, b.center) + p.w < -r) return false;
  }
  return true;
}

}  // namespace vigil
