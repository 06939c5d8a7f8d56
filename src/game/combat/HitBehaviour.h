#pragma once
// Sits on a fighter's attack states: when the animator leaves one, the FightController on the
// animator's object ends the attack (OnHitAnimEnd).
#include "platform/anim/StateMachineBehaviour.h"

namespace vigil {

class HitBehaviour : public StateMachineBehaviour {
 public:
  void OnStateExit(Animator& animator, const AnimatorStateInfo& state) override;
};

}  // namespace vigil
