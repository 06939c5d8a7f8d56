#include "platform/ui/Button.h"

#include "platform/core/Reflect.h"

namespace vigil {

void Button::OnPress(const PointerEventData& e) {
  Selectable::OnPress(e);
  InvokeAll(onPointerDownCalls);
}

void Button::OnRelease(const PointerEventData& e, bool over) {
  bool was = isPressed();
  Selectable::OnRelease(e, over);
  // A held control (block, steps) lets go however the finger leaves it.
  if (was) InvokeAll(onPointerUpCalls);
  if (was && over) Click();
}

void Button::OnDisable() {
  const bool was = isPressed();
  Selectable::OnDisable();
  if (was) InvokeAll(onPointerUpCalls);
}

void Button::Click() {
  if (!_interactable || !isActiveAndEnabled()) return;
  onClick.Raise();
  InvokeAll(onClickCalls);
}

void Button::Reflect(ClassBuilder& b) {
  Selectable::Reflect(b);
  b.Field("onClick", &Button::onClickCalls)
      .Field("onPointerDown", &Button::onPointerDownCalls)
      .Field("onPointerUp", &Button::onPointerUpCalls);
}

}  // namespace vigil
