/*
 * Fills and shows a modal window and takes it down again, pausing and resuming the game through
 * UIManager when one exists. Each unset label is logged on its own, so the other text is still
 * written.
 */
#include "game/interface/TextWindow.h"

#include "game/interface/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace vigil {

void TextWindow::Reflect(ClassBuilder& b) {
  b.Field("_titleTextField", &TextWindow::_titleTextField)
      .Field("_mainTextField", &TextWindow::_mainTextField)
      .Method("Hide", &TextWindow::Hide);
}

void TextWindow::ShowText(const std::string& titleText, const std::string& mainText) {
  if (UIManager* hud = UIManager::Instance) hud->Pause(true);
  gameObject().SetActive(true);
  if (Text* t = _titleTextField.get())
    t->SetText(titleText);
  else
    Log::Error("TextWindow on '" + gameObject().Path() + "': _titleTextField is not set");
  if (Text* t = _mainTextField.get())
    t->SetText(mainText);
  else
    Log::Error("TextWindow on '" + gameObject().Path() + "': _mainTextField is not set");
}

void TextWindow::Hide() {
  // Pause(false) also raises the sound hub's resume notice, which setting the time scale alone
  // would not do.
  if (UIManager* hud = UIManager::Instance) hud->Pause(false);
  // Also without a HUD, and whatever stopped time before: the window never leaves it stopped.
  Time::SetTimeScale(1);
  gameObject().SetActive(false);
}

}  // namespace vigil
