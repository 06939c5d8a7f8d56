#include "game/hero/WingsBehaviour.h"

#include "game/hero/WingsController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

namespace vigil {

void WingsBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&) {
  // Opened again before the fold finished: the wings stay on show and open from here.
  if (const auto* wings = animator.GetComponent<WingsController>(); wings && wings->isOn()) return;
  animator.gameObject().SetActive(false);
}

}  // namespace vigil
