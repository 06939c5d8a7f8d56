#pragma once
// Base of the widgets that take pointers (buttons, sliders, the joystick). The UiSystem gives
// each pointer to the topmost raycast-target graphic under it; the nearest Selectable on that
// graphic's object or above it (within its canvas) is the widget the pointer presses.
// Look: the target graphic (the Graphic on the same object unless set) is tinted with
// pressedColor while held and disabledColor while not interactable.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEventData.h"

namespace vigil {

class ClassBuilder;
class Graphic;

class Selectable : public Component {
 public:
  bool interactable() const { return _interactable; }
  void SetInteractable(bool on) {
    _interactable = on;
    ApplyTint();
  }
  bool isPressed() const { return !_pressedBy.empty(); }

  // Called by the UiSystem. `over`: the pointer is still over this widget when it lifts.
  virtual void OnPress(const PointerEventData& e);
  virtual void OnDrag(const PointerEventData& e) { (void)e; }
  virtual void OnRelease(const PointerEventData& e, bool over);

  void OnEnable() override { ApplyTint(); }
  void OnDisable() override;
  static void Reflect(ClassBuilder& b);

  bool _interactable = true;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Ref<Graphic> targetGraphic;

 protected:
  Graphic* target() const;
  void ApplyTint();
  std::vector<int> _pressedBy;  // pointer ids holding this widget
};

}  // namespace vigil
