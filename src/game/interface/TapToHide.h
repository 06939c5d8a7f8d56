#pragma once
// A notice the player dismisses by touching it: a pointer down on its own element deactivates
// its object.
#include "platform/core/Component.h"

namespace vigil {

class ClassBuilder;

class TapToHide : public Component {
 public:
  void OnPointerDown(const PointerEventData& e) override;

  static void Reflect(ClassBuilder& b);
};

}  // namespace vigil
