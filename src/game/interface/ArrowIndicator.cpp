/*
 * Maps a 0 to 1 amount linearly onto the RectTransform's anchored height and back. The position
 * itself is the only record of the value, so moving the marker elsewhere changes what value()
 * returns.
 */
#include "game/interface/ArrowIndicator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/RectTransform.h"

namespace vigil {

void ArrowIndicator::Reflect(ClassBuilder& b) {
  b.Field("_maxY", &ArrowIndicator::_maxY).Field("_minY", &ArrowIndicator::_minY).Method("SetValue", &ArrowIndicator::SetValue);
}

void ArrowIndicator::Awake() {
  _rectTrns = GetComponent<RectTransform>();
  if (!_rectTrns) Log::Error("ArrowIndicator on '" + gameObject().Path() + "': no RectTransform");
}

void ArrowIndicator::SetValue(float amount) {
  RectTransform* rect = _rectTrns.get();
  if (!rect) return;
  amount = std::clamp(amount, 0.0f, 1.0f);
  // With _minY -40 and _maxY 60 the span is 100, so 0.25 lands at -15.
  rect->anchoredPosition.y = _minY + amount * std::fabs(_maxY - _minY);
}

float ArrowIndicator::value() const {
  const RectTransform* rect = _rectTrns.get();
  const float span = std::fabs(_maxY - _minY);
  // An empty span would divide by zero below.
  if (!rect || span <= 0) return 0;
  return std::clamp((rect->anchoredPosition.y - _minY) / span, 0.0f, 1.0f);
}

}  // namespace vigil
