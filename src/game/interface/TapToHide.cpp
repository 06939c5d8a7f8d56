/*
 * Turns its own object off on a pointer press, ignoring the event's details.
 */
#include "game/interface/TapToHide.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

namespace vigil {

void TapToHide::Reflect(ClassBuilder&) {}

void TapToHide::OnPointerDown(const PointerEventData&) { gameObject().SetActive(false); }

}  // namespace vigil
