/*
 * Joins a tip and an optional hint in one label; ShowTip and SetHint store their parts and Write
 * rebuilds the text.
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
  _tip = tipText;
  _hint.clear();
  if (!_tipTextField)
    Log::Error("TipsPanel on '" + gameObject().Path() + "': _tipTextField is not set");
  Write();
  gameObject().SetActive(true);
}

void TipsPanel::SetHint(const std::string& hint) {
  // UIManager sends the hint on each update while the tip shows, so an unchanged one leaves the
  // label alone.
  if (hint == _hint) return;
  _hint = hint;
  Write();
}

void TipsPanel::Write() {
  if (Text* t = _tipTextField.get()) t->SetText(_hint.empty() ? _tip : _tip + "\n" + _hint);
}

}  // namespace vigil
