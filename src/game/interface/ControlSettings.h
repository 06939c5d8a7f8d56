#pragma once
// The settings panel's controls rows: the look-drag sensitivity slider (0..1, stored by
// ControlsLayout as "LookSensitivity") and the button that opens the arrange mode of the HUD's
// controls (ControlsLayout::BeginArrange). Without a ControlsLayout in the scene the slider still
// stores and applies the sensitivity and the button does nothing.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class Button;
class ClassBuilder;
class Slider;

class ControlSettings : public Component {
 public:
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnLookSlider(float sensitivity);
  void OnArrange();

  static void Reflect(ClassBuilder& b);

  Ref<Slider> LookSlider;     // scene data
  Ref<Button> ArrangeButton;  // scene data

 private:
  bool _wired = false;
};

}  // namespace vigil
