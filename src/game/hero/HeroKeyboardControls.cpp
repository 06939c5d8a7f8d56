#include "game/hero/HeroKeyboardControls.h"

#include "game/hero/PlayerControl.h"
#include "game/interface/TimeStops.h"
#include "platform/input/Input.h"

namespace vigil {

void HeroKeyboardControls::Update() {
  PlayerControl* hero = PlayerControl::Instance;
  // Under a pause, a window or a dialog the keys reach the panel, not the hero (as taps do).
  if (!hero || TimeStops::Stopped()) return;
  if (Input::GetActionDown(Action::Fly)) hero->SetFly();
  if (Input::GetActionDown(Action::Aim)) hero->SwitchAim();
}

}  // namespace vigil
