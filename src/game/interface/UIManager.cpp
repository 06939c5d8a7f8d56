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
      .Method("LevelUp", &UIManager::LevelUp);
}

void UIManager::Awake() { Instance = this; }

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

}  // namespace vigil
