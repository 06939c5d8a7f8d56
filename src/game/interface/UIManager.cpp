#include "game/interface/UIManager.h"

#include <string>

#include "game/audio/SoundManager.h"
#include "game/hero/PlayerStats.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"
#include "game/interface/CustomSlider.h"

namespace vigil {

UIManager* UIManager::Instance = nullptr;

void UIManager::Reflect(ClassBuilder& b) {
  b.Field("_levelTextField", &UIManager::_levelTextField)
      .Field("_healthSlider", &UIManager::_healthSlider)
      .Method("SetLevel", &UIManager::SetLevel)
      .Method("SetHealth", &UIManager::SetHealth)
      .Field("_fightControls", &UIManager::_fightControls)
      .Field("_enemyHealthSlider", &UIManager::_enemyHealthSlider)
      .Field("_aimImage", &UIManager::_aimImage)
      .Field("_armorSlider", &UIManager::_armorSlider)
      .Field("_expSlider", &UIManager::_expSlider)
      .Field("_statusSlider", &UIManager::_statusSlider)
      .Method("LevelUp", &UIManager::LevelUp)
      .Method("SetArmor", &UIManager::SetArmor)
      .Method("SetExp", &UIManager::SetExp)
      .Method("UpdateStatus", &UIManager::UpdateStatus)
      .Field("_moneyTextField", &UIManager::_moneyTextField)
      .Field("_hiddenObjectsTextContainer", &UIManager::_hiddenObjectsTextContainer)
      .Field("_hidObjText", &UIManager::_hidObjText)
      .Method("SetMoney", &UIManager::SetMoney)
      .Method("ShowHiddenObjectsText", &UIManager::ShowHiddenObjectsText)
      .Method("HideHidObjText", &UIManager::HideHidObjText);
}

void UIManager::Awake() { Instance = this; }

void UIManager::Start() {
  SetLevel();
  SetHealth();
  SetArmor();
  SetExp();
  UpdateStatus();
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

void UIManager::SetHealth() {
  CustomSlider* bar = _healthSlider.get();
  if (!bar) {
    Log::Error("UIManager on '" + gameObject().Path() + "': _healthSlider is not set");
    return;
  }
  bar->SetValue(static_cast<float>(PlayerStats::CurrentHealth()) /
                static_cast<float>(PlayerStats::Health()));
}

void UIManager::LevelUp() {
  SetLevel();
  SoundManager* hub = SoundManager::Instance;
  if (hub && !hub->Play.empty()) hub->Play.Raise(SoundManager::SoundName::LevelUp);
}

namespace {
void Fill(const Ref<CustomSlider>& bar, float value) {
  if (CustomSlider* b = bar.get()) b->SetValue(value);
}
float Ratio(float part, float whole) { return whole > 0 ? part / whole : 0; }
}  // namespace

void UIManager::OnFight(bool fight, int /*enemyIndex*/) {
  if (GameObject* controls = _fightControls.get()) controls->SetActive(fight);
}

void UIManager::SetEnemyHealth(float fraction) { Fill(_enemyHealthSlider, fraction); }

void UIManager::ShowAimImage(bool aim) {
  if (GameObject* image = _aimImage.get()) image->SetActive(aim);
}

void UIManager::SetArmor() {
  Fill(_armorSlider, Ratio(static_cast<float>(PlayerStats::CurrentArmor()),
                           static_cast<float>(PlayerStats::Armor())));
}

void UIManager::SetExp() { Fill(_expSlider, Ratio(PlayerStats::Exp(), PlayerStats::ExpToNextLevel())); }

void UIManager::UpdateStatus() { Fill(_statusSlider, static_cast<float>(PlayerStats::Status()) / 100.f); }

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
