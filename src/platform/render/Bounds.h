#pragma once
// An axis-aligned box in world units: centre and half-sizes (extents). A default Bounds is empty.
#include <algorithm>

#include "platform/core/Math.h"

namespace vigil {

struct Bounds {
  Vec3 center{0};
  Vec3 extents{-1};  // negative: empty

  bool empty() const { return extents.x < 0; }
  Vec3 size() const { return empty() ? Vec3(0) : extents * 2.f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }

  static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) {
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
  void Encapsulate(const Vec3& p) {
    if (empty()) {
      center = p;
      extents = Vec3(0);
      return;
    }
    *this = FromMinMax(glm::min(min(), p), glm::max(max(), p));
  }
  void Encapsulate(const Bounds& b) {
    if (b.empty()) return;
    Encapsulate(b.min());
    Encapsulate(b.max());
  }
  // The box around this one after `m` (rotation, scale, translation).
  Bounds Transformed(const Mat4& m) const {
    if (empty()) return *this;
    Vec3 c = Vec3(m * Vec4(center, 1));
    Vec3 e(0);
    for (int col = 0; col < 3; ++col) e += glm::abs(Vec3(m[col])) * extents[col];
    return {c, e};
  }
};

}  // namespace vigil
