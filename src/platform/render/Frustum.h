#pragma once
// The six planes of a camera's view volume, taken from a view-projection matrix; used to skip
// renderers and batches whose world bounds lie wholly outside the view.
#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace vigil {

class Frustum {
 public:
  Frustum() = default;
  explicit Frustum(const Mat4& viewProj);
  // False only when `b` is certainly outside (an empty box is outside).
  bool Intersects(const Bounds& b) const;

 private:
  Vec4 _planes[6]{};
};

}  // namespace vigil
