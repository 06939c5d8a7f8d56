#pragma once
// The settings panel's graphics row: a quality button cycling low -> medium -> high -> low and
// a battery saver (30 fps) switch, both stored through GraphicsSettings so they hold across
// runs. Each button's label names the setting and its value in the system's language:
//   "Quality: Medium" / "Качество: среднее", "30 FPS: Off" / "30 кадров/с: выкл".
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class Button;
class ClassBuilder;
class Text;

class GraphicsSettingsRow : public Component {
 public:
  void Start() override;
  void OnDestroy() override;
  void OnQuality();
  void OnBattery();
  // The labels as they stand for the stored settings.
  void Refresh();
  static std::string QualityLabel();
  static std::string BatteryLabel();

  static void Reflect(ClassBuilder& b);

  // Scene data.
  Ref<Button> QualityButton;
  Ref<Text> QualityText;
  Ref<Button> BatteryButton;
  Ref<Text> BatteryText;

 private:
  bool _wired = false;
};

}  // namespace vigil
