#pragma once
// The on-screen joystick. A finger pressed inside its rectangle and dragged gives the axes
// "Horizontal" and "Vertical": the offset from the rectangle's centre divided by `radius`
// (canvas units; 0 = half the rectangle's smaller side), clamped to the unit circle; offsets
// shorter than deadZone (0..1 of the radius) read 0 and the rest is rescaled to start at 0.
// Fed through Input::SetAxes(Input::AxisSource::Joystick, h, v); 0, 0 when released or
// disabled. The handle (if set) follows the finger inside the radius. The first finger on it
// steers until it lifts; a second finger pressed on it meanwhile is ignored.
#include "platform/core/Math.h"
#include "platform/ui/Selectable.h"

namespace vigil {

class RectTransform;

class Joystick : public Selectable {
 public:
  Vec2 axes() const { return _axes; }

  void OnPress(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnRelease(const PointerEventData& e, bool over) override;
  void OnDisable() override;

  // The axes for an offset in own units (also used by the drag).
  Vec2 AxesFor(const Vec2& offset) const;

  // The radius in use, own units (`radius`, or half the smaller side when that is 0).
  float radiusUnits() const { return Radius(); }

  static void Reflect(ClassBuilder& b);

  Ref<RectTransform> handle;
  float radius = 0;
  float deadZone = 0.1f;

 private:
  void Apply(const Vec2& axes, const Vec2& handleOffset);
  float Radius() const;
  Vec2 _axes{0};
  int _pointer = -100000;
};

}  // namespace vigil
