#pragma once
// Fades and locks a subtree of the interface: alpha (0..1) multiplies every graphic below;
// interactable false makes the widgets below ignore pointers (they still block them);
// blocksRaycasts false lets pointers pass through to what lies beneath. tapGuard > 0: for that
// many seconds of real time after the group becomes active the widgets below take no pointer
// (they block it as when not interactable), so a tap meant for what was there a moment before
// an overlay appeared is not taken as a tap on the overlay.
#include "platform/core/Component.h"

namespace vigil {

class ClassBuilder;

class CanvasGroup : public Component {
 public:
  static void Reflect(ClassBuilder& b);
  void OnEnable() override;

  // Whether the group still guards against taps at `realtime` (the engine's real time).
  bool Guarding(double realtime) const { return tapGuard > 0 && realtime - _shownAt < tapGuard; }

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  float tapGuard = 0;  // seconds of real time

 private:
  double _shownAt = 0;  // real time of the last activation
};

}  // namespace vigil
