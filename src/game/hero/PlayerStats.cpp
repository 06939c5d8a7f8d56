/*
 * Getters read one preference key with a fallback, and setters write the same key and pass back
 * the bool from Prefs. The key is spelled separately in each getter and setter, so the two must
 * match, and renaming one makes saved progress read as its fallback. SetExp is the one setter with
 * side effects: it reads the threshold and level, writes three keys as a batch, then notifies the
 * hero and the HUD.
 */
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

bool PlayerStats::StoreInt(const char* key, int value) { return Prefs::SetInt(key, value); }

bool PlayerStats::StoreFloat(const char* key, float value) { return Prefs::SetFloat(key, value); }

int PlayerStats::Money() { return Prefs::GetInt("Money", 0); }
bool PlayerStats::SetMoney(int value) { return StoreInt("Money", value); }

float PlayerStats::Exp() { return Prefs::GetFloat("Exp", 0); }

bool PlayerStats::SetExp(float value) {
  // Read before any write, because both the surplus and the next threshold derive from the old
  // one.
  const float need = ExpToNextLevel();
  // A value equal to the threshold already levels up and leaves 0 experience.
  if (value < need) return StoreFloat("Exp", value);
  // One level per write: a surplus beyond the next threshold waits for the next gain. The three
  // values are one transaction, so a kill never leaves the new experience with the old level.
  bool saved;
  {
    PrefBatch levelUp(Prefs::Store());
    // At level 1 with a threshold of 250, SetExp(300) stores 50 experience, a threshold of 425 and
    // level 2.
    Prefs::SetFloat("Exp", value - need);
    Prefs::SetFloat("ExpToNextLevel", need * NextLvlMultuplier);
    Prefs::SetInt("Level", Level() + 1);
    saved = levelUp.Commit();
  }
  // The listeners run after the commit and whether or not it succeeded; only the return value
  // reports a failed save.
  if (PlayerControl::Instance) PlayerControl::Instance->OnLevelUp();
  if (UIManager::Instance) UIManager::Instance->LevelUp();
  return saved;
}

int PlayerStats::Level() { return Prefs::GetInt("Level", kDefaultLevel); }
bool PlayerStats::SetLevel(int value) { return StoreInt("Level", value); }

int PlayerStats::Health() { return Prefs::GetInt("Health", HealthBase); }
bool PlayerStats::SetHealth(int value) { return StoreInt("Health", value); }

// The fallback is HealthBase, not the stored maximum, so raising Health alone leaves an unwritten
// CurrentHealth at 100.
int PlayerStats::CurrentHealth() { return Prefs::GetInt("CurrentHealth", HealthBase); }
bool PlayerStats::SetCurrentHealth(int value) { return StoreInt("CurrentHealth", value); }

int PlayerStats::Armor() { return Prefs::GetInt("Armor", kDefaultArmor); }
bool PlayerStats::SetArmor(int value) { return StoreInt("Armor", value); }

int PlayerStats::CurrentArmor() { return Prefs::GetInt("CurrentArmor", 0); }
bool PlayerStats::SetCurrentArmor(int value) { return StoreInt("CurrentArmor", value); }

float PlayerStats::ExpToNextLevel() {
  return Prefs::GetFloat("ExpToNextLevel", kDefaultExpToNextLevel);
}
bool PlayerStats::SetExpToNextLevel(float value) { return StoreFloat("ExpToNextLevel", value); }

int PlayerStats::EnemiesKilled() { return Prefs::GetInt("EnemiesKilled", 0); }
bool PlayerStats::SetEnemiesKilled(int value) { return StoreInt("EnemiesKilled", value); }

int PlayerStats::CivilianKilled() { return Prefs::GetInt("CivilianKilled", 0); }
bool PlayerStats::SetCivilianKilled(int value) { return StoreInt("CivilianKilled", value); }

int PlayerStats::HiddenObjectsCollected() { return Prefs::GetInt("HiddenObjectsCollected", 0); }
bool PlayerStats::SetHiddenObjectsCollected(int value) {
  return StoreInt("HiddenObjectsCollected", value);
}

int PlayerStats::Status() { return Prefs::GetInt("Status", kDefaultStatus); }
// Out-of-range values are pulled to the nearest end: -5 is stored as 0 and 130 as 100.
bool PlayerStats::SetStatus(int value) { return StoreInt("Status", std::clamp(value, 0, 100)); }

bool PlayerStats::ShowArmorBonus() { return Prefs::GetInt("ShowArmorBonus", 0) == 1; }
bool PlayerStats::SetShowArmorBonus(bool value) { return StoreInt("ShowArmorBonus", value ? 1 : 0); }

// Index 7 gives "HiddenObject7". The index is part of the saved key, so renumbering objects
// changes which ones read as collected.
std::string PlayerStats::HidObjKey(int index) { return "HiddenObject" + std::to_string(index); }

bool PlayerStats::IsHidObjCollected(int index) { return Prefs::GetInt(HidObjKey(index), 0) == 1; }

// Marking twice stores the same 1, so a caller that keeps the count has to check IsHidObjCollected
// first.
bool PlayerStats::OnHidObjCollected(int index) { return Prefs::SetInt(HidObjKey(index), 1); }

}  // namespace vigil
