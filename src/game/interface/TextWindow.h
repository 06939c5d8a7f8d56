#pragma once
// A modal window with a title and a text (the new-missions notice). Showing it stops game time
// and pauses the sound through the HUD; hiding it always leaves game time running, even when it
// was stopped before the window opened. Bind its close control to Hide.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class Text;

class TextWindow : public Component {
 public:
  // UIManager::Instance->Pause(true) (when a HUD exists); activates the window; sets both texts.
  void ShowText(const std::string& titleText, const std::string& mainText);
  // UIManager::Instance->Pause(false) (when a HUD exists); time scale := 1; deactivates.
  void Hide();

  static void Reflect(ClassBuilder& b);

  Ref<Text> _titleTextField;  // scene data
  Ref<Text> _mainTextField;   // scene data
};

}  // namespace vigil
