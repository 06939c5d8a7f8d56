/*
 * Shows a title and a text in a window object and ties its visibility to one named hold on game
 * time.
 */
#include "game/interface/TextWindow.h"

#include "game/interface/TimeStops.h"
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
  // The hold is a single bit, so showing a second text while the window is up adds nothing and one
  // Hide still releases it.
  TimeStops::Set(TimeStops::Reason::Window, true);
  gameObject().SetActive(true);
  // An unset label is logged, but the window stays open with time held until Hide.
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
  // Only the window's own hold goes: a pause panel or an advert under it keeps time stopped.
  TimeStops::Set(TimeStops::Reason::Window, false);
  gameObject().SetActive(false);
}

}  // namespace vigil
