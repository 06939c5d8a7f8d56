#pragma once
// The HUD's fight button. Lit (its attention animation plays) while the fight manager lists an
// enemy; a press on the lit button starts a fight against the closest one and darkens it, a
// press on the dark one throws the hero's plain punch (PlayerControl::SetFight). The scene binds
// the Button's pointer-down to PointerDown. The optional _litImage is shown exactly while lit.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class Animator;
class ClassBuilder;
class GameObject;

class FightButton : public Component {
 public:
  // Lights or darkens the button; the same value again changes nothing.
  void Activate(bool activate);
  // The player's press (bound to the Button's pointer-down in the scene data).
  void PointerDown();
  bool isActive() const { return _isActive; }

  void Awake() override;
  static void Reflect(ClassBuilder& b);

 private:
  void Show(bool lit);

  bool _isActive = false;
  Ref<Animator> _anim;
  Ref<GameObject> _litImage;  // scene data, optional
};

}  // namespace vigil
