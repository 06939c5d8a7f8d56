/*
 * Turns an open or fold request into an animator trigger, a sound and the _isOn flag, which
 * WingsBehaviour reads when the folding state ends.
 */
#include "game/hero/WingsController.h"

#include "game/audio/SoundManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace vigil {

void WingsController::Reflect(ClassBuilder& b) { b.Method("SetWings", &WingsController::SetWings); }

void WingsController::Awake() {
  _anim = GetComponent<Animator>();
  if (!_anim)
    Log::Error("WingsController on '" + gameObject().Path() + "': no Animator on the object");
  gameObject().SetActive(false);
}

void WingsController::SetWings(bool set) {
  if (set == _isOn) return;
  // Shown first: a reactivated animator starts over, and the trigger below must survive that.
  if (set) gameObject().SetActive(true);
  if (Animator* anim = _anim.get()) {
    // An unconsumed trigger stays set, so both are cleared first; otherwise a quick open and fold
    // could later replay the stale request.
    anim->ResetTrigger("WingsOff");
    anim->ResetTrigger("WingsOn");
    anim->SetTrigger(set ? "WingsOn" : "WingsOff");
  }
  // Updated even without an animator, so repeated calls are still ignored.
  _isOn = set;
  if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundManager::SoundName::Wings);
}

}  // namespace vigil
