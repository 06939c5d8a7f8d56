#pragma once
// What a widget's components hear on pointer down (Component::OnPointerDown). Screen positions
// are in pixels of the drawable with the origin at the bottom-left.
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vigil {

class GameObject;

struct PointerEventData {
  // The finger's id (0, 1, ...), kMouse for the mouse, kScript + n for input scripts.
  static constexpr int kMouse = -1;
  static constexpr int kScript = 1000;
  int pointerId = kMouse;
  Vec2 position{0};              // now, screen pixels
  Vec2 pressPosition{0};         // where the pointer went down
  Vec2 delta{0};                 // since the last move, screen pixels
  Ref<GameObject> pointerPress;  // the widget object the pointer went down on
};

}  // namespace vigil
