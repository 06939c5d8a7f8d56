#pragma once
// Sits on a fighter's hit-reaction state: when the animator leaves it, the FightController on
// the animator's object ends the reaction (OnDamageAnimEnd).
#include "platform/anim/StateMachineBehaviour.h"

namespace vigil {

class DamageBehaviour : public StateMachineBehaviour {
 public:
  void OnStateExit(Animator& animator, const AnimatorStateInfo& state) override;
};

}  // namespace vigil
