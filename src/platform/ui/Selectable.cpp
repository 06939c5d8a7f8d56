/*
 * Keeps the list of pointers holding a widget and colours its graphic to match. Press, release and
 * disable change the list and then call ApplyTint, which works the colour out afresh from the
 * current state, so two fingers keep the widget pressed until both have lifted.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Graphic.h"

namespace vigil {

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::ApplyTint() {
  Graphic* g = target();
  if (!g) return;
  // Not interactable wins over pressed, so a held widget that gets switched off shows
  // disabledColor.
  g->tint = !_interactable ? disabledColor : (isPressed() ? pressedColor : normalColor);
}

void Selectable::OnPress(const PointerEventData& e) {
  if (std::find(_pressedBy.begin(), _pressedBy.end(), e.pointerId) == _pressedBy.end()) {
    _pressedBy.push_back(e.pointerId);
  }
  ApplyTint();
}

void Selectable::OnRelease(const PointerEventData& e, bool) {
  _pressedBy.erase(std::remove(_pressedBy.begin(), _pressedBy.end(), e.pointerId),
                   _pressedBy.end());
  ApplyTint();
}

void Selectable::OnDisable() {
  _pressedBy.clear();
  ApplyTint();
}

void Selectable::Reflect(ClassBuilder& b) {
  b.Field("interactable", &Selectable::_interactable)
      .Field("normalColor", &Selectable::normalColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Field("targetGraphic", &Selectable::targetGraphic);
}

}  // namespace vigil
