#pragma once
// The hero's wings, on the wings' own object with their animator (triggers "WingsOn" and
// "WingsOff"). Hidden at set-up; SetWings(true) shows and opens them, SetWings(false) folds
// them and the folding state's WingsBehaviour hides the object once the fold is done.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class Animator;
class ClassBuilder;

class WingsController : public Component {
 public:
  void Awake() override;
  // Open (true) or fold (false). The current value again does nothing (and plays no sound);
  // a change plays the wings sound.
  void SetWings(bool set);
  bool isOn() const { return _isOn; }

  static void Reflect(ClassBuilder& b);

 private:
  Ref<Animator> _anim;
  bool _isOn = false;
};

}  // namespace vigil
