#pragma once
// Keyboard shortcuts for the hero's HUD buttons: F toggles flight (SetFly), E toggles aiming
// (SwitchAim), on the frame the key goes down. Works through PlayerControl::Instance, so it
// may sit on any object of the game scene (the hero's root is the usual place). While game time
// is stopped (a pause, a window, a dialog) the keys do nothing, as the hidden buttons would.
#include "platform/core/Component.h"

namespace vigil {

class HeroKeyboardControls : public Component {
 public:
  void Update() override;
};

}  // namespace vigil
