/*
 * Turns one finger's position into stick axes. OnPress claims the pointer and passes straight into
 * OnDrag, so a press already steers; release and disable both end in Apply with zeros, which
 * recentres the handle and clears the input.
 */
#include "platform/ui/Joystick.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace vigil {

namespace {
// Must equal the initial value of _pointer in the header, and lie outside the finger, mouse and
// script ids.
constexpr int kNoPointer = -100000;
}

float Joystick::Radius() const {
  if (radius > 0) return radius;
  auto* rt = GetComponent<RectTransform>();
  Vec2 s = rt ? rt->size() : Vec2(100);
  // The floor of 1 keeps AxesFor from dividing by zero on an empty rectangle.
  return std::max(std::min(s.x, s.y) * 0.5f, 1.f);
}

Vec2 Joystick::AxesFor(const Vec2& offset) const {
  Vec2 v = offset / Radius();
  float len = glm::length(v);
  if (len > 1) {
    v /= len;
    len = 1;
  }
  // Stopping at 0.99 keeps 1 - dz above zero. With radius 100 and dead zone 0.1, an offset of 55
  // gives (0.55 - 0.1) / 0.9 = 0.5.
  float dz = std::clamp(deadZone, 0.f, 0.99f);
  if (len <= dz) return Vec2(0);
  return v / len * ((len - dz) / (1 - dz));
}

void Joystick::Apply(const Vec2& axes, const Vec2& handleOffset) {
  _axes = axes;
  Input::SetAxes(Input::AxisSource::Joystick, axes.x, axes.y);
  if (RectTransform* h = handle.get()) h->anchoredPosition = handleOffset;
}

void Joystick::OnPress(const PointerEventData& e) {
  Selectable::OnPress(e);
  if (_pointer != kNoPointer) return;  // the first finger keeps the stick
  _pointer = e.pointerId;
  OnDrag(e);
}

void Joystick::OnDrag(const PointerEventData& e) {
  if (e.pointerId != _pointer || !_interactable) return;
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Vec2 offset = rt->ScreenToLocal(e.position) - rt->rect().center();
  // The handle ignores the dead zone, so it moves even while the axes still read 0.
  Vec2 shown = glm::length(offset) > Radius() ? glm::normalize(offset) * Radius() : offset;
  Apply(AxesFor(offset), shown);
}

void Joystick::OnRelease(const PointerEventData& e, bool over) {
  Selectable::OnRelease(e, over);
  if (e.pointerId != _pointer) return;
  _pointer = kNoPointer;
  Apply(Vec2(0), Vec2(0));
}

void Joystick::OnDisable() {
  Selectable::OnDisable();
  // An idle stick leaves the shared input axes untouched when disabled.
  if (_pointer != kNoPointer || _axes != Vec2(0)) {
    _pointer = kNoPointer;
    Apply(Vec2(0), Vec2(0));
  }
}

void Joystick::Reflect(ClassBuilder& b) {
  Selectable::Reflect(b);
  b.Field("handle", &Joystick::handle)
      .Field("radius", &Joystick::radius)
      .Field("deadZone", &Joystick::deadZone);
}

}  // namespace vigil
