/*
 * Handles the hero's level-up reaction: health is refilled in PlayerStats, the HUD is told if
 * there is one, and the effect object is switched on until a delayed call hides it. Other code
 * reaches the live component through the static Instance.
 */
#include "hero/PlayerControl.h"

#include "hero/PlayerStats.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "ui/UIManager.h"

namespace vigil {

PlayerControl* PlayerControl::Instance = nullptr;

void PlayerControl::Reflect(ClassBuilder& b) {
  b.Field("_levelUpEffect", &PlayerControl::_levelUpEffect)
      .Method("OnLevelUp", &PlayerControl::OnLevelUp)
      .Method("RestoreHealth", &PlayerControl::RestoreHealth)
      .Method("DisableLevelUpEffect", &PlayerControl::DisableLevelUpEffect);
}

void PlayerControl::Awake() { Instance = this; }

void PlayerControl::OnDestroy() {
  // A newer instance may already have replaced this one; its pointer must survive.
  if (Instance == this) Instance = nullptr;
}

void PlayerControl::OnLevelUp() {
  RestoreHealth();
  if (GameObject* effect = _levelUpEffect.get()) {
    effect->SetActive(true);
  } else {
    Log::Error("PlayerControl on '" + gameObject().Path() + "': _levelUpEffect is not set");
  }
  // Invoked by text, so the string must match the method name given in Reflect.
  Invoke("DisableLevelUpEffect", LevelUpEffectTime);
}

void PlayerControl::RestoreHealth() {
  PlayerStats::SetCurrentHealth(PlayerStats::Health());
  if (UIManager::Instance) UIManager::Instance->SetHealth();
}

void PlayerControl::DisableLevelUpEffect() {
  if (GameObject* effect = _levelUpEffect.get()) effect->SetActive(false);
}

}  // namespace vigil
