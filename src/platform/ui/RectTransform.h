#pragma once
// The rectangle of an interface element inside its parent's rectangle (Unity-style). Units are
// canvas units: reference pixels of a screen-space canvas (1920x1080 scaled to the screen), or
// the world-space canvas's own units. y grows upwards.
//   anchorMin/anchorMax: corners of the anchor box as fractions of the parent's rectangle;
//   pivot: the element's own origin as a fraction of its size; anchoredPosition: the pivot's
//   offset from the anchor box's pivot point; sizeDelta: size minus the anchor box's size.
// The object's Transform adds to this: its local position (x, y) adds to the anchored position,
// its local rotation turns the rectangle about the pivot and its local scale scales it.
// Layout is computed by the UiSystem before each draw and each pointer event.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vigil {

class ClassBuilder;

class RectTransform : public Component {
 public:
  // The rectangle in its own space: origin at the pivot.
  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(const Vec2& p) const {
      return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
  };
  Rect rect() const { return {-pivot.x * _size.x, -pivot.y * _size.y, _size.x, _size.y}; }
  Vec2 size() const { return _size; }
  // Own space to the canvas's target space (screen pixels, or world units for a world canvas).
  const Mat4& localToTarget() const { return _matrix; }
  // The element's rectangle in screen pixels (its bounding box when turned); meaningful for
  // screen-space canvases after layout.
  Rect screenRect() const;
  // A screen pixel in own space (the inverse of localToTarget in the canvas plane).
  Vec2 ScreenToLocal(const Vec2& pixel) const;

  // Computes this element's size and matrix from its parent's (called by the UiSystem).
  void Layout(const Mat4& parentMatrix, const Vec2& parentSize, const Vec2& parentPivot);
  void SetLayoutDirect(const Mat4& m, const Vec2& size) {
    _matrix = m;
    _size = size;
  }

  static void Reflect(ClassBuilder& b);

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

 private:
  Mat4 _matrix{1};
  Vec2 _size{100, 100};
};

}  // namespace vigil
