#include "game/interface/UIManager.h"

#include <string>

#include "game/audio/SoundManager.h"
#include "game/hero/PlayerStats.h"
#include "game/interface/CustomSlider.h"
#include "game/interface/QuestCompletePanel.h"
#include "game/interface/QuestDialogWindow.h"
#include "game/interface/UIQuestLighter.h"
#include "game/missions/QuestBorderWarning.h"
#include "game/missions/QuestManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vigil {

UIManager* UIManager::Instance = nullptr;

// ---- Mission interface ----

void UIManager::ReflectMissionInterface(ClassBuilder& b) {
  b.Field("_dialogWindow", &UIManager::_dialogWindow)
      .Field("_questCompletePanel", &UIManager::_questCompletePanel)
      .Field("_questBorderWarning", &UIManager::_questBorderWarning)
      .Field("_questLighters", &UIManager::_questLighters)
      .Method("HideQuestDialog", &UIManager::HideQuestDialog);
}

QuestDialogWindow* UIManager::dialogWindow() const { return _dialogWindow.get(); }
QuestBorderWarning* UIManager::questBorderWarning() const { return _questBorderWarning.get(); }
QuestCompletePanel* UIManager::questCompletePanel() const { return _questCompletePanel.get(); }

void UIManager::ShowQuestDialog(LocalizationManager::TextItems dialogText) {
  QuestDialogWindow* window = _dialogWindow.get();
  if (!window) {
    Log::Error("UIManager on '" + gameObject().Path() + "': _dialogWindow is not set; dialog skipped");
    if (QuestManager* quests = QuestManager::Instance) quests->OnDialogEnded();
    return;
  }
  // Stopping time here joins the HUD's Pause(true) once the HUD's game states exist.
  Time::SetTimeScale(0);
  const auto title = QuestManager::Instance ? QuestManager::Instance->GetCurrentQuestName()
                                            : LocalizationManager::TextItems::Q1Name;
  window->InitiateDialog(LocalizationManager::GetText(title), LocalizationManager::GetText(dialogText));
}

void UIManager::HideQuestDialog() {
  Time::SetTimeScale(1);
  if (QuestDialogWindow* window = _dialogWindow.get()) window->gameObject().SetActive(false);
  if (QuestManager* quests = QuestManager::Instance) quests->OnDialogEnded();
}

void UIManager::ShowQuestLighter(int questId, int stageId, bool show) {
  for (const Ref<UIQuestLighter>& l : _questLighters) {
    UIQuestLighter* lighter = l.get();
    if (lighter && lighter->QuestId == questId && lighter->StageId == stageId) lighter->Enable(show);
  }
}

void UIManager::ShowQuestBorderWarning(bool show, QuestBase* quest) {
  if (QuestBorderWarning* warning = _questBorderWarning.get()) warning->Show(show, quest);
}

void UIManager::ShowQuestCompletePanel(QuestReward& reward) {
  QuestCompletePanel* panel = _questCompletePanel.get();
  if (!panel) {
    Log::Error("UIManager on '" + gameObject().Path() + "': _questCompletePanel is not set; the mission ends unpaid");
    if (QuestManager* quests = QuestManager::Instance) quests->OnQuestEnded(true);
    return;
  }
  panel->Show(reward);
}

// ---- end of the mission interface ----

void UIManager::Reflect(ClassBuilder& b) {
  ReflectMissionInterface(b);
  b.Field("_levelTextField", &UIManager::_levelTextField)
      .Field("_healthSlider", &UIManager::_healthSlider)
      .Field("_armorSlider", &UIManager::_armorSlider)
      .Field("_expSlider", &UIManager::_expSlider)
      .Field("_statusSlider", &UIManager::_statusSlider)
      .Field("_heroIcon", &UIManager::_heroIcon)
      .Field("_heroImages", &UIManager::_heroImages)
      .Field("_enemyHealthSlider", &UIManager::_enemyHealthSlider)
      .Field("_enemyIcon", &UIManager::_enemyIcon)
      .Field("_enemyImages", &UIManager::_enemyImages)
      .Field("_commonElements", &UIManager::_commonElements)
      .Field("_aimElements", &UIManager::_aimElements)
      .Field("_noFightElements", &UIManager::_noFightElements)
      .Field("_fightElements", &UIManager::_fightElements)
      .Method("SetLevel", &UIManager::SetLevel)
      .Method("SetHealth", &UIManager::SetHealth)
      .Method("SetArmor", &UIManager::SetArmor)
      .Method("SetExp", &UIManager::SetExp)
      .Method("UpdateStatus", &UIManager::UpdateStatus)
      .Method("SetEnemyHealth", &UIManager::SetEnemyHealth)
      .Method("ShowAimImage", &UIManager::ShowAimImage)
      .Method("LevelUp", &UIManager::LevelUp)
      .Field("_moneyTextField", &UIManager::_moneyTextField)
      .Field("_hiddenObjectsTextContainer", &UIManager::_hiddenObjectsTextContainer)
      .Field("_hidObjText", &UIManager::_hidObjText)
      .Method("SetMoney", &UIManager::SetMoney)
      .Method("ShowHiddenObjectsText", &UIManager::ShowHiddenObjectsText)
      .Method("HideHidObjText", &UIManager::HideHidObjText);
}

void UIManager::Awake() { Instance = this; }

void UIManager::Start() {
  SetHealth();
  SetArmor();
  SetExp();
  UpdateStatus();
  SetLevel();
  SetMoney();
}

void UIManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void UIManager::SetLevel() {
  Text* label = _levelTextField.get();
  if (!label) {
    Log::Error("UIManager on '" + gameObject().Path() + "': _levelTextField is not set");
    return;
  }
  label->SetText(std::to_string(PlayerStats::Level()));
}

CustomSlider* UIManager::Bar(const Ref<CustomSlider>& bar, const char* field) {
  CustomSlider* b = bar.get();
  if (!b) Log::Error("UIManager on '" + gameObject().Path() + "': " + field + " is not set");
  return b;
}

void UIManager::SetGroup(const Ref<GameObject>& group, const char* field, bool active) {
  if (GameObject* g = group.get()) {
    g->SetActive(active);
  } else {
    Log::Error("UIManager on '" + gameObject().Path() + "': " + field + " is not set");
  }
}

void UIManager::SetHealth() {
  if (CustomSlider* bar = Bar(_healthSlider, "_healthSlider"))
    bar->SetValue(static_cast<float>(PlayerStats::CurrentHealth()) /
                  static_cast<float>(PlayerStats::Health()));
}

void UIManager::SetArmor() {
  if (CustomSlider* bar = Bar(_armorSlider, "_armorSlider"))
    bar->SetValue(static_cast<float>(PlayerStats::CurrentArmor()) /
                  static_cast<float>(PlayerStats::Armor()));
}

void UIManager::SetExp() {
  const float whole = PlayerStats::ExpToNextLevel();
  if (CustomSlider* bar = _expSlider.get())
    bar->SetValue(whole > 0 ? PlayerStats::Exp() / whole : 0);
}

void UIManager::UpdateStatus() {
  const float status = static_cast<float>(PlayerStats::Status()) / 100.f;
  if (CustomSlider* bar = _statusSlider.get()) bar->SetValue(status);
  const size_t portrait = status < 0.5f ? 1 : 0;
  Image* icon = _heroIcon.get();
  if (icon && portrait < _heroImages.size()) icon->SetSprite(_heroImages[portrait]);
}

void UIManager::SetEnemyHealth(float healthValue) {
  if (CustomSlider* bar = Bar(_enemyHealthSlider, "_enemyHealthSlider")) bar->SetValue(healthValue);
}

void UIManager::ShowAimImage(bool show) {
  SetGroup(_commonElements, "_commonElements", !show);
  SetGroup(_aimElements, "_aimElements", show);
}

void UIManager::OnFight(bool fight, int enemyIndex) {
  SetGroup(_noFightElements, "_noFightElements", !fight);
  SetGroup(_fightElements, "_fightElements", fight);
  if (enemyIndex < 0 || enemyIndex >= static_cast<int>(_enemyImages.size())) return;
  if (Image* icon = _enemyIcon.get()) {
    icon->SetSprite(_enemyImages[static_cast<size_t>(enemyIndex)]);
  } else {
    Log::Error("UIManager on '" + gameObject().Path() + "': _enemyIcon is not set");
  }
}

void UIManager::LevelUp() {
  SetLevel();
  SoundManager* hub = SoundManager::Instance;
  if (hub && !hub->Play.empty()) hub->Play.Raise(SoundManager::SoundName::LevelUp);
}

// ---- pickups ----

void UIManager::SetMoney() {
  Text* label = _moneyTextField.get();
  if (!label) {
    Log::Error("UIManager on '" + gameObject().Path() + "': _moneyTextField is not set");
    return;
  }
  label->SetText(std::to_string(PlayerStats::Money()));
}

void UIManager::ShowHiddenObjectsText() {
  Text* label = _hidObjText.get();
  GameObject* holder = _hiddenObjectsTextContainer.get();
  if (!label || !holder) {
    Log::Error("UIManager on '" + gameObject().Path() + "': " +
               (label ? "_hiddenObjectsTextContainer" : "_hidObjText") + " is not set");
    return;
  }
  label->SetText(std::to_string(PlayerStats::HiddenObjectsCollected()) + "/" +
                 std::to_string(PlayerStats::TotalHidObjCount));
  holder->SetActive(true);
  Invoke("HideHidObjText", HidObjTextTime);
}

void UIManager::HideHidObjText() {
  if (GameObject* holder = _hiddenObjectsTextContainer.get()) holder->SetActive(false);
}

}  // namespace vigil
