/*
 * Fills the labels in one pass from PlayerStats and the stored preferences when the panel is
 * enabled; nothing refreshes them while it stays open.
 */
#include "game/interface/PausePanel.h"

#include <string>

#include "game/hero/PlayerStats.h"
#include "game/interface/LocalizationManager.h"
#include "platform/core/Reflect.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"

namespace vigil {

namespace {
void Put(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.get()) t->SetText(text);
}
}  // namespace

void PausePanel::Reflect(ClassBuilder& b) {
  b.Field("_expText", &PausePanel::_expText)
      .Field("_levelText", &PausePanel::_levelText)
      .Field("_moneyText", &PausePanel::_moneyText)
      .Field("_missionsText", &PausePanel::_missionsText)
      .Field("_hidObjText", &PausePanel::_hidObjText)
      .Field("_enemiesText", &PausePanel::_enemiesText)
      .Field("_civilianText", &PausePanel::_civilianText)
      .Field("_statusText", &PausePanel::_statusText);
}

void PausePanel::OnEnable() {
  // Without a preference store the labels keep the text they had.
  if (!Prefs::HasStore()) return;
  using TI = LocalizationManager::TextItems;
  // The cast drops the fraction, so 149.9 shows as 149.
  Put(_expText, std::to_string(static_cast<int>(PlayerStats::Exp())));
  Put(_levelText, std::to_string(PlayerStats::Level()));
  Put(_moneyText, std::to_string(PlayerStats::Money()));
  // The mission manager's CurrentQuestId is this stored value.
  Put(_missionsText, std::to_string(Prefs::GetInt("CurQuest", 0)));
  Put(_hidObjText, std::to_string(PlayerStats::HiddenObjectsCollected()) + "/" +
                       std::to_string(PlayerStats::TotalHidObjCount));
  Put(_enemiesText, std::to_string(PlayerStats::EnemiesKilled()));
  Put(_civilianText, std::to_string(PlayerStats::CivilianKilled()));
  // The status word is looked up at each opening, so a changed system language shows the next time
  // the panel opens.
  Put(_statusText, LocalizationManager::GetText(PlayerStats::IsGood() ? TI::Good : TI::Evil));
}

}  // namespace vigil
