#pragma once
// The hero's persistent record: money, experience and level, maximum and current health and
// armor, kill counters, the good/evil status, the hidden-object collection and the one-shot
// armor-bonus flag. It keeps nothing in memory: every read goes to the stored preferences and
// every write stores the value and flushes at once, so progress survives a crash or a kill of
// the app. A key never written reads as its default (fresh install: level 1, 0 of 250
// experience, 100/100 health, 0/100 armor, 0 money, status 50).
//
// Callers change a value by reading, computing and writing back (SetStatus(Status() + 1)), then
// ask the HUD to refresh. No setter validates except SetStatus (clamped to 0..100); floors are
// the callers' business. Needs a preference store (Prefs::SetStore). Main thread only.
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

  static int Money();
  static bool SetMoney(int value);

  // Experience inside the current level. Setting a value >= ExpToNextLevel() gains one level
  // (never more per write): the surplus stays as Exp, ExpToNextLevel grows by 1.7 times, Level
  // rises by 1, and the hero (health refill and effect) and the HUD (level text and sound) are
  // told when they exist. The stored values change even when neither exists.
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
  static bool StoreInt(const char* key, int value);
  static bool StoreFloat(const char* key, float value);
};

}  // namespace vigil
