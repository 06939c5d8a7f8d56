#pragma once
// A slider: value in minValue..maxValue, set by dragging along its rectangle. Every change of
// the value raises onValueChanged and runs the scene-bound onValueChanged calls (which get the
// value when they have no constant argument); SetValueWithoutNotify changes it silently.
// The fill rectangle's anchors follow the value (fill from the start edge), and so does the
// handle's anchor box along the slider's direction.
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiCall.h"

namespace vigil {

class RectTransform;

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  float value() const { return _value; }
  void SetValue(float v);  // clamped (and rounded with wholeNumbers); notifies on change
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;

  void OnPress(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void Awake() override { UpdateVisuals(); }

  static void Reflect(ClassBuilder& b);

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged;
  std::vector<UiCall> onValueChangedCalls;
  float _value = 0;

 private:
  float Fit(float v) const;
  void UpdateVisuals();
  void SetFromPointer(const PointerEventData& e);
};

}  // namespace vigil
