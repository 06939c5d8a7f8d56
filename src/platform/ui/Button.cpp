#include "platform/ui/Button.h"

#include "platform/core/Reflect.h"

namespace vigil {

void Button::OnPress(const PointerEventData& e) {
  const bool was = isPressed();
  Selectable::OnPress(e);
  // A second finger on a held control changes nothing: it is held once.
  if (!was) InvokeAll(onPointerDownCalls);
}

void Button::OnRelease(const PointerEventData& e, bool over) {
  const bool was = isPressed();
  Selectable::OnRelease(e, over);
  if (!was || isPressed()) return;  // another finger still holds it
  // A held control (block, steps) lets go however the last finger leaves it.
  InvokeAll(onPointerUpCalls);
  if (over) Click();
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
