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
  // Tip text := `tipText` (any hint cleared); activates the panel's object.
  void ShowTip(const std::string& tipText);
  // A second line under the tip saying what to do before it can be followed; "" for none.
  void SetHint(const std::string& hint);
  const std::string& hint() const { return _hint; }

  static void Reflect(ClassBuilder& b);

  Ref<Text> _tipTextField;  // scene data

 private:
  void Write();
  std::string _tip, _hint;
};

}  // namespace vigil
