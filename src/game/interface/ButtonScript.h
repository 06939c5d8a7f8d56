#pragma once
// Put beside a HUD button that clicks: the Click sound plays when the button is pressed (pointer
// down), not when it is released. Without a sound hub it is silent.
#include "platform/core/Component.h"

namespace vigil {

class ClassBuilder;

class ButtonScript : public Component {
 public:
  void OnPointerDown(const PointerEventData& e) override;

  static void Reflect(ClassBuilder& b);
};

}  // namespace vigil
