#include "game/hero/PlayerStats.h"

#include <algorithm>

#include "game/hero/PlayerControl.h"
#include "platform/prefs/Prefs.h"
#include "game/interface/UIManager.h"

namespace vigil {

namespace {
constexpr int kDefaultLevel = 1;
constexpr int kDefaultArmor = 100;
constexpr float kDefaultExpToNextLevel = 250;
constexpr int kDefaultStatus = 50;
}  // namespace

void PlayerStats::StoreInt(const char* key, int value) {
  Prefs::SetInt(key, value);
  Prefs::Save();
}

void PlayerStats::StoreFloat(const char* key, float value) {
  Prefs::SetFloat(key, value);
  Prefs::Save();
}

int PlayerStats::Money() { return Prefs::GetInt("Money", 0); }
void PlayerStats::SetMoney(int value) { StoreInt("Money", value); }

float PlayerStats::Exp() { return Prefs::GetFloat("Exp", 0); }

void PlayerStats::SetExp(float value) {
  const float need = ExpToNextLevel();
  if (value < need) {
    StoreFloat("Exp", value);
    return;
  }
  // One level per write: a surplus beyond the next threshold waits for the next gain.
  Prefs::SetFloat("Exp", value - need);
  Prefs::SetFloat("ExpToNextLevel", need * NextLvlMultuplier);
  Prefs::SetInt("Level", Level() + 1);
  Prefs::Save();
  if (PlayerControl::Instance) PlayerControl::Instance->OnLevelUp();
  if (UIManager::Instance) UIManager::Instance->LevelUp();
}

int PlayerStats::Level() { return Prefs::GetInt("Level", kDefaultLevel); }
void PlayerStats::SetLevel(int value) { StoreInt("Level", value); }

int PlayerStats::Health() { return Prefs::GetInt("Health", HealthBase); }
void PlayerStats::SetHealth(int value) { StoreInt("Health", value); }

int PlayerStats::CurrentHealth() { return Prefs::GetInt("CurrentHealth", HealthBase); }
void PlayerStats::SetCurrentHealth(int value) { StoreInt("CurrentHealth", value); }

int PlayerStats::Armor() { return Prefs::GetInt("Armor", kDefaultArmor); }
void PlayerStats::SetArmor(int value) { StoreInt("Armor", value); }

int PlayerStats::CurrentArmor() { return Prefs::GetInt("CurrentArmor", 0); }
void PlayerStats::SetCurrentArmor(int value) { StoreInt("CurrentArmor", value); }

float PlayerStats::ExpToNextLevel() {
  return Prefs::GetFloat("ExpToNextLevel", kDefaultExpToNextLevel);
}
void PlayerStats::SetExpToNextLevel(float value) { StoreFloat("ExpToNextLevel", value); }

int PlayerStats::EnemiesKilled() { return Prefs::GetInt("EnemiesKilled", 0); }
void PlayerStats::SetEnemiesKilled(int value) { StoreInt("EnemiesKilled", value); }

int PlayerStats::CivilianKilled() { return Prefs::GetInt("CivilianKilled", 0); }
void PlayerStats::SetCivilianKilled(int value) { StoreInt("CivilianKilled", value); }

int PlayerStats::HiddenObjectsCollected() { return Prefs::GetInt("HiddenObjectsCollected", 0); }
void PlayerStats::SetHiddenObjectsCollected(int value) {
  StoreInt("HiddenObjectsCollected", value);
}

int PlayerStats::Status() { return Prefs::GetInt("Status", kDefaultStatus); }
void PlayerStats::SetStatus(int value) { StoreInt("Status", std::clamp(value, 0, 100)); }

bool PlayerStats::ShowArmorBonus() { return Prefs::GetInt("ShowArmorBonus", 0) == 1; }
void PlayerStats::SetShowArmorBonus(bool value) { StoreInt("ShowArmorBonus", value ? 1 : 0); }

std::string PlayerStats::HidObjKey(int index) { return "HiddenObject" + std::to_string(index); }

bool PlayerStats::IsHidObjCollected(int index) { return Prefs::GetInt(HidObjKey(index), 0) == 1; }

void PlayerStats::OnHidObjCollected(int index) {
  Prefs::SetInt(HidObjKey(index), 1);
  Prefs::Save();
}

}  // namespace vigil
