#include "game/interface/QuestDialogWindow.h"

#include "platform/core/Reflect.h"

namespace vigil {

void QuestDialogWindow::Reflect(ClassBuilder& b) {
  b.Field("_maxTextLength", &QuestDialogWindow::_maxTextLength)
      .Method("NextClick", &QuestDialogWindow::NextClick);
}

void QuestDialogWindow::InitiateDialog(const std::string&, const std::string& dialogText) {
  _dialogParts = {dialogText};
  _currentPartIndex = 0;
}

void QuestDialogWindow::NextClick() {}

void QuestDialogWindow::OnRewardedPanelClosed() {}

}  // namespace vigil
