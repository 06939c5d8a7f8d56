#pragma once
// The marker sliding along a scale (the HUD's good/evil status): SetValue(0..1) puts it at
// _minY + amount * |_maxY - _minY|, keeping its x. It always rises from _minY, even when _maxY
// lies below it.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class RectTransform;

class ArrowIndicator : public Component {
 public:
  void Awake() override;
  // `amount` is clamped to [0, 1].
  void SetValue(float amount);
  // The value the marker stands at (0..1), read back from its height; 0 when the scale is empty.
  float value() const;

  static void Reflect(ClassBuilder& b);

  float _maxY = 0;  // scene data: canvas units at value 1
  float _minY = 0;  // scene data: canvas units at value 0

 private:
  Ref<RectTransform> _rectTrns;
};

}  // namespace vigil
