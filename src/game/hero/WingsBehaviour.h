#pragma once
// Sits on the end state of the wings' folding animation: when the animator leaves it, the
// wings' object is hidden, unless they were opened again meanwhile. The next SetWings(true)
// shows them again.
#include "platform/anim/StateMachineBehaviour.h"

namespace vigil {

class WingsBehaviour : public StateMachineBehaviour {
 public:
  void OnStateExit(Animator& animator, const AnimatorStateInfo& state) override;
};

}  // namespace vigil
