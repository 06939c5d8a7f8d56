/*
 * Lays out a rectangle from its parent's matrix, size and pivot, and maps points between own space
 * and the target space. Layout fills _size and _matrix, which the other methods read, so parents
 * have to be laid out before children and both before any query.
 */
#include "platform/ui/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RectTransform::Layout(const Mat4& parentMatrix, const Vec2& parentSize,
                           const Vec2& parentPivot) {
  // The parent's lower-left corner in its own space, whose origin is its pivot.
  Vec2 lo = -parentPivot * parentSize;
  Vec2 aMin = lo + anchorMin * parentSize;
  Vec2 aMax = lo + anchorMax * parentSize;
  // With a parent 200 wide, anchors 0 and 1 and sizeDelta -20, the width is 180. A negative result
  // becomes 0.
  _size = glm::max(aMax - aMin + sizeDelta, Vec2(0));
  Transform& t = transform();
  Vec2 pos = aMin + (aMax - aMin) * pivot + anchoredPosition + Vec2(t.localPosition());
  // Scale applies first, then rotation, then the move, so both act about the pivot.
  _matrix = parentMatrix * glm::translate(Mat4(1), Vec3(pos, 0)) *
            glm::mat4_cast(t.localRotation()) * glm::scale(Mat4(1), t.localScale());
}

RectTransform::Rect RectTransform::screenRect() const {
  Rect r = rect();
  // Starts inverted, so the first corner sets both bounds.
  Vec2 lo(1e30f), hi(-1e30f);
  for (Vec2 c : {Vec2(r.x, r.y), Vec2(r.x + r.width, r.y), Vec2(r.x, r.y + r.height),
                 Vec2(r.x + r.width, r.y + r.height)}) {
    Vec2 p = Vec2(_matrix * Vec4(c, 0, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::ScreenToLocal(const Vec2& pixel) const {
  // Screen-space canvases keep z = 0, so the 2D part of the matrix is invertible alone.
  glm::mat3 m(Vec3(_matrix[0].x, _matrix[0].y, 0), Vec3(_matrix[1].x, _matrix[1].y, 0),
              Vec3(_matrix[3].x, _matrix[3].y, 1));
  // A matrix flattened by a zero scale has no inverse; the far-off point returned falls outside
  // any ordinary rectangle.
  if (std::abs(glm::determinant(m)) < 1e-12f) return Vec2(1e30f);
  return Vec2(glm::inverse(m) * Vec3(pixel, 1));
}

void RectTransform::Reflect(ClassBuilder& b) {
  b.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace vigil
