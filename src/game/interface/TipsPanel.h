#pragma once
// The HUD's tip line. The HUD shows it (UIManager::ShowTip, with the localized text) and hides
// it by deactivating this object (UIManager::HideTip).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class Text;

class TipsPanel : public Component {
 public:
  // Tip text := `tipText`; activates the panel's object.
  void ShowTip(const std::string& tipText);

  static void Reflect(ClassBuilder& b);

  Ref<Text> _tipTextField;  // scene data
};

}  // namespace vigil
