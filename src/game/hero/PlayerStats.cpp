#include "game/hero/PlayerStats.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>

#include "game/hero/PlayerControl.h"
#include "game/interface/UIManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace vigil {

namespace {
constexpr int kDefaultLevel = 1;
constexpr int kDefaultArmor = 100;
constexpr float kDefaultExpToNextLevel = 250;
constexpr int kDefaultStatus = 50;
constexpr int kIntMax = std::numeric_limits<int>::max();

// Says once per key and stored value that a stored value lies outside its stat's range.
void NoteOutOfRange(const char* key, const std::string& stored, const std::string& range,
                    const std::string& used) {
  static std::set<std::string> noted;
  if (!noted.insert(std::string(key) + "=" + stored).second) return;
  Log::Warning(std::string("stored ") + key + " " + stored + " is outside its range " + range +
               "; read as " + used);
}

std::string FloatText(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}
}  // namespace

int PlayerStats::ReadInt(const char* key, int def, int lo, int hi) {
  const int v = Prefs::GetInt(key, def);
  if (v >= lo && v <= hi) return v;
  const int used = std::clamp(v, lo, hi);
  NoteOutOfRange(key, std::to_string(v), std::to_string(lo) + ".." + std::to_string(hi),
                 std::to_string(used));
  return used;
}

float PlayerStats::ReadFloat(const char* key, float def, float lo, float hi) {
  const float v = Prefs::GetFloat(key, def);
  if (v >= lo && v <= hi) return v;
  const float used = std::isnan(v) ? def : std::clamp(v, lo, hi);
  NoteOutOfRange(key, FloatText(v), FloatText(lo) + ".." + FloatText(hi), FloatText(used));
  return used;
}

int PlayerStats::SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), kIntMax));
}

bool PlayerStats::StoreInt(const char* key, int value) { return Prefs::SetInt(key, value); }

bool PlayerStats::StoreFloat(const char* key, float value) { return Prefs::SetFloat(key, value); }

int PlayerStats::Money() { return ReadInt("Money", 0, 0, kIntMax); }
bool PlayerStats::SetMoney(int value) { return StoreInt("Money", std::max(value, 0)); }
bool PlayerStats::AddMoney(int amount) { return SetMoney(SaturatingAdd(Money(), amount)); }

float PlayerStats::Exp() { return ReadFloat("Exp", 0, 0, MaxExp); }

bool PlayerStats::SetExp(float value) {
  const float need = ExpToNextLevel();
  // NaN, -inf and values below 0 count as 0; +inf and values above the range as its top.
  value = std::isfinite(value) || value > 0 ? std::clamp(value, 0.f, MaxExp) : 0.f;
  const int level = Level();
  if (value < need || level >= MaxLevel) return StoreFloat("Exp", std::min(value, need));
  // One level per write: a surplus beyond the next threshold waits for the next gain. The three
  // values are one transaction, so a kill never leaves the new experience with the old level.
  bool saved;
  {
    PrefBatch levelUp(Prefs::Store());
    Prefs::SetFloat("Exp", value - need);
    Prefs::SetFloat("ExpToNextLevel", std::min(need * NextLvlMultuplier, MaxExp));
    Prefs::SetInt("Level", level + 1);
    saved = levelUp.Commit();
  }
  if (PlayerControl::Instance) PlayerControl::Instance->OnLevelUp();
  if (UIManager::Instance) UIManager::Instance->LevelUp();
  return saved;
}

int PlayerStats::Level() { return ReadInt("Level", kDefaultLevel, 1, MaxLevel); }
bool PlayerStats::SetLevel(int value) { return StoreInt("Level", std::clamp(value, 1, MaxLevel)); }

int PlayerStats::Health() { return ReadInt("Health", HealthBase, 1, MaxHealth); }
bool PlayerStats::SetHealth(int value) {
  return StoreInt("Health", std::clamp(value, 1, MaxHealth));
}

int PlayerStats::CurrentHealth() { return ReadInt("CurrentHealth", HealthBase, 0, Health()); }
bool PlayerStats::SetCurrentHealth(int value) {
  return StoreInt("CurrentHealth", std::clamp(value, 0, Health()));
}

int PlayerStats::Armor() { return ReadInt("Armor", kDefaultArmor, 1, MaxHealth); }
bool PlayerStats::SetArmor(int value) { return StoreInt("Armor", std::clamp(value, 1, MaxHealth)); }

int PlayerStats::CurrentArmor() { return ReadInt("CurrentArmor", 0, 0, Armor()); }
bool PlayerStats::SetCurrentArmor(int value) {
  return StoreInt("CurrentArmor", std::clamp(value, 0, Armor()));
}

float PlayerStats::ExpToNextLevel() {
  return ReadFloat("ExpToNextLevel", kDefaultExpToNextLevel, 1, MaxExp);
}
bool PlayerStats::SetExpToNextLevel(float value) {
  if (std::isnan(value)) value = kDefaultExpToNextLevel;
  return StoreFloat("ExpToNextLevel", std::clamp(value, 1.f, MaxExp));
}

int PlayerStats::EnemiesKilled() { return ReadInt("EnemiesKilled", 0, 0, kIntMax); }
bool PlayerStats::SetEnemiesKilled(int value) {
  return StoreInt("EnemiesKilled", std::max(value, 0));
}

int PlayerStats::CivilianKilled() { return ReadInt("CivilianKilled", 0, 0, kIntMax); }
bool PlayerStats::SetCivilianKilled(int value) {
  return StoreInt("CivilianKilled", std::max(value, 0));
}

int PlayerStats::HiddenObjectsCollected() {
  return ReadInt("HiddenObjectsCollected", 0, 0, TotalHidObjCount);
}
bool PlayerStats::SetHiddenObjectsCollected(int value) {
  return StoreInt("HiddenObjectsCollected", std::clamp(value, 0, TotalHidObjCount));
}

int PlayerStats::Status() { return ReadInt("Status", kDefaultStatus, 0, 100); }
bool PlayerStats::SetStatus(int value) { return StoreInt("Status", std::clamp(value, 0, 100)); }

bool PlayerStats::ShowArmorBonus() { return Prefs::GetInt("ShowArmorBonus", 0) == 1; }
bool PlayerStats::SetShowArmorBonus(bool value) { return StoreInt("ShowArmorBonus", value ? 1 : 0); }

std::string PlayerStats::HidObjKey(int index) { return "HiddenObject" + std::to_string(index); }

bool PlayerStats::IsHidObjCollected(int index) { return Prefs::GetInt(HidObjKey(index), 0) == 1; }

bool PlayerStats::OnHidObjCollected(int index) { return Prefs::SetInt(HidObjKey(index), 1); }

}  // namespace vigil
