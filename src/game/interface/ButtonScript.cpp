/*
 * Forwards pointer-down to the shared SoundManager as a Click sound; the event data is not used.
 */
#include "game/interface/ButtonScript.h"

#include "game/audio/SoundManager.h"
#include "platform/core/Reflect.h"

namespace vigil {

void ButtonScript::Reflect(ClassBuilder&) {}

void ButtonScript::OnPointerDown(const PointerEventData&) {
  if (SoundManager* hub = SoundManager::Instance) hub->PlaySound(SoundManager::SoundName::Click);
}

}  // namespace vigil
