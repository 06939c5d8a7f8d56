#pragma once
// The hero's persistent record: money, experience and level, maximum and current health and
// armor, kill counters, the good/evil status, the hidden-object collection and the one-shot
// armor-bonus flag. It keeps nothing in memory: every read goes to the stored preferences and
// every write stores the value and flushes at once, so progress survives a crash or a kill of
// the app. A key never written reads as its default (fresh install: level 1, 0 of 250
// experience, 100/100 health, 0/100 armor, 0 money, status 50).
//
// Callers change a value by reading, computing and writing back (SetStatus(Status() + 1), with
// SaturatingAdd for the open-ended counters), then ask the HUD to refresh. Every stat has a
// range, and every setter clamps to it: Money, EnemiesKilled, CivilianKilled 0..INT_MAX; Level
// 1..MaxLevel; Health and Armor 1..MaxHealth; CurrentHealth 0..Health, CurrentArmor 0..Armor;
// Exp 0..ExpToNextLevel (at most MaxExp); ExpToNextLevel 1..MaxExp; HiddenObjectsCollected
// 0..TotalHidObjCount; Status 0..100. A stored value outside its range (an old or edited
// store) reads clamped, with one warning per key and value. Needs a preference store
// (Prefs::SetStore). Main thread only.
#include <string>

namespace vigil {

class PlayerStats {
 public:
  PlayerStats() = delete;

  // Tuning shared by the hero, the fight system and the HUD.
  static constexpr float MaximumFightDistance = 1.3f;  // world units: fighters engage within it
  static constexpr float MinimumFightDistance = 1.0f;  // world units
  static constexpr float DamageDelay = 0.3f;   // seconds between two hits of a damage trigger
  static constexpr float HookRange = 100.0f;   // world units: the grappling hook's reach
  static constexpr int TotalHidObjCount = 20;  // hidden objects in the game

  // Highest level and experience figures; the level-up sequence stops growing at them.
  static constexpr int MaxLevel = 999;
  static constexpr float MaxExp = 1e30f;
  static constexpr int MaxHealth = 1000000;  // also the top of maximum armor

  // a + b, held at the int range instead of overflowing.
  static int SaturatingAdd(int a, int b);

  static int Money();
  static bool SetMoney(int value);
  // Adds to the money, held at the range (a pickup at INT_MAX keeps INT_MAX).
  static bool AddMoney(int amount);

  // Experience inside the current level. Setting a value >= ExpToNextLevel() gains one level
  // (never more per write): the surplus stays as Exp, ExpToNextLevel grows by 1.7 times (up to
  // MaxExp), Level rises by 1, and the hero (health refill and effect) and the HUD (level text
  // and sound) are told when they exist. The stored values change even when neither exists. At
  // MaxLevel experience fills up to ExpToNextLevel and stays there. NaN, -inf and negative
  // values count as 0, +inf as MaxExp.
  static float Exp();
  static bool SetExp(float value);

  static int Level();
  static bool SetLevel(int value);

  // Maximum and running health; maximum and running armor.
  static int Health();
  static bool SetHealth(int value);
  static int CurrentHealth();
  static bool SetCurrentHealth(int value);
  static int Armor();
  static bool SetArmor(int value);
  static int CurrentArmor();
  static bool SetCurrentArmor(int value);

  // Experience needed to leave the current level.
  static float ExpToNextLevel();
  static bool SetExpToNextLevel(float value);

  // Lifetime counters.
  static int EnemiesKilled();
  static bool SetEnemiesKilled(int value);
  static int CivilianKilled();
  static bool SetCivilianKilled(int value);
  static int HiddenObjectsCollected();
  static bool SetHiddenObjectsCollected(int value);

  // Good/evil scale, 0 (evil) .. 100 (good); 50 and above counts as good. The setter clamps.
  static int Status();
  static bool SetStatus(int value);

  // Set when a rewarded video granted armor; the next game scene start shows the notice once and
  // clears it. Stored as 1/0; any stored value but 1 reads false.
  static bool ShowArmorBonus();
  static bool SetShowArmorBonus(bool value);

  // Hidden object `index` (the object's scene index) was collected: "HiddenObject<index>" holds 1.
  static bool IsHidObjCollected(int index);
  // Marks it collected. HiddenObjectsCollected is the caller's to raise.
  static bool OnHidObjCollected(int index);

 private:
  static constexpr int HealthBase = 100;
  static constexpr float NextLvlMultuplier = 1.7f;

  static std::string HidObjKey(int index);
  // The stored value of `key` held to lo..hi (logged once when it lies outside).
  static int ReadInt(const char* key, int def, int lo, int hi);
  static float ReadFloat(const char* key, float def, float lo, float hi);
  static bool StoreInt(const char* key, int value);
  static bool StoreFloat(const char* key, float value);
};

}  // namespace vigil
