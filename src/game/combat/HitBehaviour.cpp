/*
 * Ends an attack from the animator's side, looking the controller up on every exit and skipping
 * objects without one.
 */
#include "game/combat/HitBehaviour.h"

#include "game/combat/FightController.h"
#include "platform/anim/Animator.h"

namespace vigil {

void HitBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&) {
  if (auto* fighter = animator.GetComponent<FightController>()) fighter->OnHitAnimEnd();
}

}  // namespace vigil
