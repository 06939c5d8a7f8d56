/*
 * Fills the end panel for one reason of ending, then makes it visible. Show picks the two texts,
 * hands the same reason to the button holder and activates the object at the end; Hide only
 * deactivates it. Each reference is checked separately, so one missing from the scene data is
 * logged and the rest is still filled in.
 */
#include "game/interface/EndPanel.h"

#include <string>

#include "game/interface/EndPanelButtonHolder.h"
#include "game/interface/LocalizationManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace vigil {

void EndPanel::Reflect(ClassBuilder& b) {
  b.Field("_titleTextField", &EndPanel::_titleTextField)
      .Field("_mainTextField", &EndPanel::_mainTextField)
      .Field("_buttonHolder", &EndPanel::_buttonHolder)
      .Method("Hide", &EndPanel::Hide);
}

void EndPanel::Show(EndType endType) {
  using TI = LocalizationManager::TextItems;
  // Set by the cases below; assigning them even when empty clears whatever an earlier opening left
  // in the labels.
  std::string title, message;
  switch (endType) {
    case EndType::HeroDeath:
      title = LocalizationManager::GetText(TI::Wasted);
      message = LocalizationManager::GetText(TI::PlayerKilled);
      break;
    case EndType::MissionDeath:
      title = LocalizationManager::GetText(TI::MissionDeadTitle);
      message = LocalizationManager::GetText(TI::MissionDeadText);
      break;
    case EndType::MissionFailed:
      title = LocalizationManager::GetText(TI::MissionFailedTitle);
      message = LocalizationManager::GetText(TI::MissionFailedText);
      break;
  }
  if (Text* t = _titleTextField.get())
    t->SetText(title);
  else
    Log::Error("EndPanel on '" + gameObject().Path() + "': _titleTextField is not set");
  if (Text* t = _mainTextField.get())
    t->SetText(message);
  else
    Log::Error("EndPanel on '" + gameObject().Path() + "': _mainTextField is not set");
  if (EndPanelButtonHolder* buttons = _buttonHolder.get())
    buttons->SetButtonsByEndType(endType);
  else
    Log::Error("EndPanel on '" + gameObject().Path() + "': _buttonHolder is not set");
  // Comes after the contents are set, and runs even when a reference was missing.
  gameObject().SetActive(true);
}

void EndPanel::Hide() { gameObject().SetActive(false); }

}  // namespace vigil
