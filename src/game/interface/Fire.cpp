/*
 * Each pointer down flips the flag, even without a hero, and passes the new value on.
 */
#include "game/interface/Fire.h"

#include "game/hero/PlayerControl.h"
#include "platform/core/Reflect.h"

namespace vigil {

void Fire::Reflect(ClassBuilder&) {}

void Fire::OnPointerDown(const PointerEventData&) {
  _isAim = !_isAim;
  if (PlayerControl* hero = PlayerControl::Instance) hero->SetAim(_isAim);
}

}  // namespace vigil
