#pragma once
// Keeps its object square to the camera that draws (the main camera, or the fight camera while
// a fight runs): each frame its rotation becomes that camera's. World-space labels and bars.
#include "platform/core/Component.h"

namespace vigil {

class ClassBuilder;

class UITurner : public Component {
 public:
  void Update() override;
  static void Reflect(ClassBuilder&) {}
};

}  // namespace vigil
