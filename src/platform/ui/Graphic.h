#pragma once
// Base of the visible interface elements (images, text labels). Needs a RectTransform on the
// same object. raycastTarget: the element takes pointers over its rectangle (the topmost one
// under a pointer gets it).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vigil {

class ClassBuilder;

class Graphic : public Component {
 public:
  static void Reflect(ClassBuilder& b);

  Color color = Color::White();
  bool raycastTarget = true;

  // Set by a Selectable that uses this graphic for its pressed/disabled look; multiplies color.
  Color tint = Color::White();
};

}  // namespace vigil
