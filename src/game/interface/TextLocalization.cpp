/*
 * Looks up the label beside it once at Start and writes the text for TextItem into it; without a
 * label it logs an error and skips the lookup.
 */
#include "game/interface/TextLocalization.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace vigil {

void TextLocalization::Reflect(ClassBuilder& b) {
  b.Field("TextItem", &TextLocalization::TextItem);
}

void TextLocalization::Start() {
  _textUI = GetComponent<Text>();
  if (!_textUI) {
    Log::Error("TextLocalization on '" + gameObject().Path() + "': the object has no text label");
    return;
  }
  _textUI->SetText(LocalizationManager::GetText(TextItem));
}

}  // namespace vigil
