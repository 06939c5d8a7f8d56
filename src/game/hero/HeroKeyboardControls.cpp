/*
 * Polls both keys each frame; pressed together they both act, F first, and without a hero neither
 * does.
 */
#include "game/hero/HeroKeyboardControls.h"

#include "game/hero/PlayerControl.h"
#include "platform/input/Input.h"

namespace vigil {

void HeroKeyboardControls::Update() {
  PlayerControl* hero = PlayerControl::Instance;
  if (!hero) return;
  if (Input::GetKeyDown(Key::F)) hero->SetFly();
  if (Input::GetKeyDown(Key::E)) hero->SwitchAim();
}

}  // namespace vigil
