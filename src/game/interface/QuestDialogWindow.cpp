#include "game/interface/QuestDialogWindow.h"

#include "game/interface/UIManager.h"
#include "game/missions/QuestBase.h"
#include "game/missions/QuestManager.h"
#include "game/missions/QuestStage.h"
#include "game/monetisation/RewardedAdPanelScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace vigil {

namespace {

// Byte offsets of the code points of `s` (a lead byte starts each), plus s.size() at the end.
std::vector<size_t> CodePointStarts(const std::string& s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  starts.push_back(s.size());
  return starts;
}

}  // namespace

void QuestDialogWindow::Reflect(ClassBuilder& b) {
  b.Field("_missionNameField", &QuestDialogWindow::_missionNameField)
      .Field("_dialogField", &QuestDialogWindow::_dialogField)
      .Field("_maxTextLength", &QuestDialogWindow::_maxTextLength)
      .Field("_videoPanel", &QuestDialogWindow::_videoPanel)
      .Method("NextClick", &QuestDialogWindow::NextClick);
}

std::vector<std::string> QuestDialogWindow::Paginate(const std::string& text, int maxLength) {
  std::vector<std::string> pages;
  if (maxLength < 1) return {text};
  const size_t limit = static_cast<size_t>(maxLength);
  const std::vector<size_t> starts = CodePointStarts(text);
  size_t first = 0;  // code point index where the remaining text begins
  const size_t count = starts.size() - 1;
  while (count - first > limit) {
    // The last blank among the next `limit` characters; none (or only the very first one, which
    // would leave an empty page) cuts hard after them.
    size_t blank = 0;
    for (size_t k = first + limit; k-- > first + 1;) {
      if (text[starts[k]] == ' ') {
        blank = k;
        break;
      }
    }
    if (blank) {
      pages.push_back(text.substr(starts[first], starts[blank] - starts[first]) + "...");
      first = blank + 1;
    } else {
      pages.push_back(text.substr(starts[first], starts[first + limit] - starts[first]) + "...");
      first += limit;
    }
  }
  pages.push_back(text.substr(starts[first]));
  return pages;
}

RewardedAdPanelScript* QuestDialogWindow::VideoPanel() const {
  if (RewardedAdPanelScript* own = _videoPanel.get()) return own;
  return UIManager::Instance ? UIManager::Instance->rewardPanel() : nullptr;
}

void QuestDialogWindow::InitiateDialog(const std::string& missionName, const std::string& dialogText) {
  _dialogParts.clear();
  if (Text* title = _missionNameField.get()) title->SetText(missionName);
  _rawDialogText = dialogText;
  _currentPartIndex = 0;
  _dialogParts = Paginate(_rawDialogText, _maxTextLength);
  SetDialogText();
  gameObject().SetActive(true);
}

void QuestDialogWindow::SetDialogText() {
  if (_currentPartIndex < 0 || _currentPartIndex >= static_cast<int>(_dialogParts.size())) return;
  if (Text* field = _dialogField.get()) field->SetText(_dialogParts[static_cast<size_t>(_currentPartIndex)]);
}

void QuestDialogWindow::NextClick() {
  // The offer is up (or about to close the window): the button is under it.
  if (RewardedAdPanelScript* panel = VideoPanel(); panel && panel->isOpen()) return;
  if (_currentPartIndex < static_cast<int>(_dialogParts.size()) - 1) {
    ++_currentPartIndex;
    SetDialogText();
    return;
  }
  const QuestManager* manager = QuestManager::Instance;
  const QuestBase* quest = manager ? manager->CurrentQuest() : nullptr;
  const QuestStage* stage = quest ? quest->CurrentStage() : nullptr;
  // The second mission's second stage (the prosecutor's last words before the fight): no offer.
  if (quest && stage && quest->QuestId == 1 && stage->Id() == 1) {
    OnRewardedPanelClosed();
    return;
  }
  if (RewardedAdPanelScript* panel = VideoPanel()) {
    panel->ShowPanel(RewardPanelTypes::Armor, this, 0);
  } else {
    Log::Error("QuestDialogWindow on '" + gameObject().Path() + "': no armor offer (_videoPanel, or the HUD's); the dialog closes without it");
    OnRewardedPanelClosed();
  }
}

void QuestDialogWindow::OnRewardedPanelClosed() {
  if (UIManager* hud = UIManager::Instance) {
    hud->HideQuestDialog();
  } else {
    gameObject().SetActive(false);
  }
}

}  // namespace vigil
