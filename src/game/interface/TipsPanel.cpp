/*
 * Writes the given text into the tip label and then activates the panel's object. An unset label
 * is logged, and the panel is activated all the same.
 */
#include "game/interface/TipsPanel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace vigil {

void TipsPanel::Reflect(ClassBuilder& b) {
  b.Field("_tipTextField", &TipsPanel::_tipTextField).Method("ShowTip", &TipsPanel::ShowTip);
}

void TipsPanel::ShowTip(const std::string& tipText) {
  if (Text* t = _tipTextField.get())
    t->SetText(tipText);
  else
    Log::Error("TipsPanel on '" + gameObject().Path() + "': _tipTextField is not set");
  gameObject().SetActive(true);
}

}  // namespace vigil
