#include "game/interface/UIManager.h"

#include <string>

#include "game/audio/SoundManager.h"
#include "game/hero/PlayerStats.h"
#include "game/interface/CustomSlider.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vigil {

UIManager* UIManager::Instance = nullptr;

void UIManager::Reflect(ClassBuilder& b) {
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
