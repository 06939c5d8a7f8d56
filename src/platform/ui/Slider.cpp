/*
 * Turns pointer positions into a bounded value and moves the fill and handle anchors to show it. A
 * press or drag goes through SetFromPointer to SetValue, which fits the value, updates the anchors
 * and then tells listeners. SetValueWithoutNotify fits and updates in the same way but leaves the
 * listeners out.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/ui/RectTransform.h"

namespace vigil {

float Slider::Fit(float v) const {
  // The bounds are ordered first because std::clamp needs lo <= hi, while minValue may be set
  // above maxValue.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
  // Equal bounds would divide by zero below.
  if (maxValue == minValue) return 0;
  return std::clamp((_value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetValueWithoutNotify(float v) {
  _value = Fit(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  float fitted = Fit(v);
  // Compared after fitting, so a drag that rounds to the same whole number notifies nobody.
  if (fitted == _value) return;
  _value = fitted;
  UpdateVisuals();
  onValueChanged.Raise(_value);
  InvokeAll(onValueChangedCalls, MethodArg(_value));
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  if (RectTransform* f = fillRect.get()) {
    // Reversed directions fill from the far edge: at n = 0.25 the anchors run from 0.75 to 1.
    f->anchorMin[axis] = reverse ? 1 - n : 0;
    f->anchorMax[axis] = reverse ? 1 : n;
  }
  if (RectTransform* h = handleRect.get()) {
    h->anchorMin[axis] = h->anchorMax[axis] = reverse ? 1 - n : n;
  }
}

void Slider::SetFromPointer(const PointerEventData& e) {
  auto* rt = GetComponent<RectTransform>();
  if (!rt || !_interactable) return;
  RectTransform::Rect r = rt->rect();
  Vec2 local = rt->ScreenToLocal(e.position);
  int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  float len = axis == 0 ? r.width : r.height;
  if (len <= 0) return;
  // A point 50 along a length of 200 gives t = 0.25, which becomes 0.75 when reversed.
  float t = std::clamp(((axis == 0 ? local.x - r.x : local.y - r.y)) / len, 0.f, 1.f);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  SetValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPress(const PointerEventData& e) {
  Selectable::OnPress(e);
  SetFromPointer(e);
}

void Slider::OnDrag(const PointerEventData& e) { SetFromPointer(e); }

void Slider::Reflect(ClassBuilder& b) {
  Selectable::Reflect(b);
  b.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("direction", &Slider::direction)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("value", &Slider::_value)
      .Field("onValueChanged", &Slider::onValueChangedCalls);
}

}  // namespace vigil
