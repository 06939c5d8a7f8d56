/*
 * Forwards the exit from an animator state to the FightController on the animator's object, if
 * there is one.
 */
#include "game/combat/DamageBehaviour.h"

#include "game/combat/FightController.h"
#include "platform/anim/Animator.h"

namespace vigil {

void DamageBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&) {
  if (auto* fighter = animator.GetComponent<FightController>()) fighter->OnDamageAnimEnd();
}

}  // namespace vigil
