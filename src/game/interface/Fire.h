#pragma once
// The aim button: each pointer down flips aim mode as this button last set it and tells the hero
// (PlayerControl::SetAim), so two presses turn aiming on and off again.
#include "platform/core/Component.h"

namespace vigil {

class ClassBuilder;

class Fire : public Component {
 public:
  void OnPointerDown(const PointerEventData& e) override;

  bool isAim() const { return _isAim; }
  static void Reflect(ClassBuilder& b);

 private:
  bool _isAim = false;
};

}  // namespace vigil
