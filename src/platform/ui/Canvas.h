#pragma once
// The root of a tree of interface elements. Screen space: covers the screen and scales its
// canvas units from `referenceResolution` (scale = 2^lerp(log2(w/refW), log2(h/refH), match),
// so match 0 follows the width, 1 the height). World space: the canvas's RectTransform gives
// its size in canvas units, placed by its Transform (one unit = the transform's scale in world
// units); with faceCamera it turns to the current camera each frame. Canvases draw in
// sortingOrder (then scene order); world-space ones before screen-space ones and never take
// pointers. A Canvas below another canvas is part of its parent.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vigil {

class ClassBuilder;

class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpace = 0, WorldSpace = 1 };

  // Canvas units to screen pixels for a screen of this size (1 for world space).
  float ScaleFor(int screenWidth, int screenHeight) const;

  static void Reflect(ClassBuilder& b);

  RenderMode renderMode = RenderMode::ScreenSpace;
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 1;
  int sortingOrder = 0;
  bool faceCamera = false;
};

}  // namespace vigil
