#pragma once
// Fades and locks a subtree of the interface: alpha (0..1) multiplies every graphic below;
// interactable false makes the widgets below ignore pointers (they still block them);
// blocksRaycasts false lets pointers pass through to what lies beneath.
#include "platform/core/Component.h"

namespace vigil {

class ClassBuilder;

class CanvasGroup : public Component {
 public:
  static void Reflect(ClassBuilder& b);

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace vigil
