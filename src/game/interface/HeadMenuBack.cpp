/*
 * Moves the leading background layer and turns it at the ends of its track. Each frame Update lets
 * the base class drift, then tests the resulting position and raises the turn signal at an end.
 */
#include "game/interface/HeadMenuBack.h"

#include "platform/core/Reflect.h"
#include "platform/ui/RectTransform.h"

namespace vigil {

void HeadMenuBack::Reflect(ClassBuilder& b) {
  MenuBack::Reflect(b);
  b.Field("_moveSpeed", &HeadMenuBack::_moveSpeed).Field("_moveDelta", &HeadMenuBack::_moveDelta);
}

void HeadMenuBack::Awake() {
  Claim(this);
  MenuBack::Awake();
}

void HeadMenuBack::OnDestroy() {
  MenuBack::OnDestroy();
  Release(this);
}

float HeadMenuBack::GetSpeed(int layerIndex) const {
  // Each layer takes an eighth off the base before squaring, so layer 8 stands still.
  const float s = _moveSpeed + static_cast<float>(layerIndex) * -0.125f * _moveSpeed;
  return s * s;
}

void HeadMenuBack::Update() {
  Drift();
  RectTransform* rt = RectTrns.get();
  if (!rt) return;
  const float x = rt->anchoredPosition.x;
  const auto end = static_cast<float>(_moveDelta);
  if (x >= end) {
    rt->anchoredPosition.x = end;
    SetDirectionEvent.Raise(true);
  } else if (x <= 0) {
    rt->anchoredPosition.x = 0;
    SetDirectionEvent.Raise(false);
  }
}

}  // namespace vigil
