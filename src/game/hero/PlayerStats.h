#pragma once
// The hero's persistent record: money, experience and level, maximum and current health and
// armor, kill counters, the good/evil status, the hidden-object collection and the one-shot
// armor-bonus flag. A key never written reads as its default (fresh install: level 1, 0 of 250
// experience, 100/100 health, 0/100 armor, 0 money, status 50).
//
// The record is kept in memory: it is read from the stored preferences once, when it is first
// used on a store, and read again only when the store has changed under it (another store set,
// a write or an erase that did not come through here; PrefStore::serial and revision tell).
// Every setter writes through: the new value is in the record and committed to the store, as
// one transaction, before the setter returns (a level-up's three values are one transaction),
// so progress survives a crash or a kill of the app at any moment. A setter that would store
// the value the store already holds writes nothing (unless the disk refused earlier changes:
// then it writes, so they are retried).
//
// A stat that changed raises Changed; a level gained raises LevelGained, which the hero and the
// HUD subscribe to. Callers change a value by reading, computing and writing back
// (SetStatus(Status() + 1), with SaturatingAdd for the open-ended counters).
//
// Every stat has a range (Table), and every setter clamps to it: Money, EnemiesKilled,
// CivilianKilled 0..INT_MAX; Level 1..MaxLevel; Health and Armor 1..MaxHealth; CurrentHealth
// 0..Health, CurrentArmor 0..Armor; Exp 0..ExpToNextLevel (at most MaxExp); ExpToNextLevel
// 1..MaxExp; HiddenObjectsCollected 0..TotalHidObjCount; Status 0..100. A stored value outside
// its range (an old or edited store) reads clamped, with one warning per key and value. Needs a
// preference store (Prefs::SetStore). Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "game/hero/SharedTuning.h"
#include "platform/core/Event.h"

namespace vigil {

class PlayerStats {
 public:
  PlayerStats() = delete;

  // Tuning shared by the hero, the fight system and the HUD (defined in SharedTuning).
  static constexpr float MaximumFightDistance = SharedTuning::MaximumFightDistance;
  static constexpr float MinimumFightDistance = SharedTuning::MinimumFightDistance;
  static constexpr float DamageDelay = SharedTuning::DamageDelay;
  static constexpr float HookRange = SharedTuning::HookRange;
  static constexpr int TotalHidObjCount = SharedTuning::TotalHidObjCount;

  // Highest level and experience figures; the level-up sequence stops growing at them.
  static constexpr int MaxLevel = 999;
  static constexpr float MaxExp = 1e30f;
  static constexpr int MaxHealth = 1000000;  // also the top of maximum armor

 private:
  static constexpr int HealthBase = 100;
  static constexpr float NextLvlMultuplier = 1.7f;

 public:
  // The persisted stats, in the order of Table.
  enum class Stat : uint8_t {
    Money,
    Exp,
    Level,
    Health,
    CurrentHealth,
    Armor,
    CurrentArmor,
    ExpToNextLevel,
    EnemiesKilled,
    CivilianKilled,
    Status,
    HiddenObjectsCollected,
    ShowArmorBonus,
  };
  static constexpr size_t StatCount = 13;

  // One stat: its stored-preference key (the stat's own name), how it is stored (Flag: an int,
  // 1 for true, and any other stored value reads false), its value when the key is absent, and
  // its range lo..hi; `cap` names the stat whose value is the top instead of `hi` (the stat
  // itself: none).
  struct StatInfo {
    enum class Kind : uint8_t { Int, Float, Flag };
    Stat stat;
    const char* key;
    Kind kind;
    double def, lo, hi;
    Stat cap;
  };
  static constexpr double IntTop = std::numeric_limits<int>::max();
  static constexpr std::array<StatInfo, StatCount> Table = {{
      {Stat::Money, "Money", StatInfo::Kind::Int, 0, 0, IntTop, Stat::Money},
      {Stat::Exp, "Exp", StatInfo::Kind::Float, 0, 0, MaxExp, Stat::Exp},
      {Stat::Level, "Level", StatInfo::Kind::Int, 1, 1, MaxLevel, Stat::Level},
      {Stat::Health, "Health", StatInfo::Kind::Int, HealthBase, 1, MaxHealth, Stat::Health},
      {Stat::CurrentHealth, "CurrentHealth", StatInfo::Kind::Int, HealthBase, 0, MaxHealth,
       Stat::Health},
      {Stat::Armor, "Armor", StatInfo::Kind::Int, 100, 1, MaxHealth, Stat::Armor},
      {Stat::CurrentArmor, "CurrentArmor", StatInfo::Kind::Int, 0, 0, MaxHealth, Stat::Armor},
      {Stat::ExpToNextLevel, "ExpToNextLevel", StatInfo::Kind::Float, 250, 1, MaxExp,
       Stat::ExpToNextLevel},
      {Stat::EnemiesKilled, "EnemiesKilled", StatInfo::Kind::Int, 0, 0, IntTop,
       Stat::EnemiesKilled},
      {Stat::CivilianKilled, "CivilianKilled", StatInfo::Kind::Int, 0, 0, IntTop,
       Stat::CivilianKilled},
      {Stat::Status, "Status", StatInfo::Kind::Int, 50, 0, 100, Stat::Status},
      {Stat::HiddenObjectsCollected, "HiddenObjectsCollected", StatInfo::Kind::Int, 0, 0,
       TotalHidObjCount, Stat::HiddenObjectsCollected},
      {Stat::ShowArmorBonus, "ShowArmorBonus", StatInfo::Kind::Flag, 0, 0, 1, Stat::ShowArmorBonus},
  }};
  static constexpr const StatInfo& Info(Stat stat) { return Table[static_cast<size_t>(stat)]; }

  // The stat's value as its getter gives it (a flag as 0 or 1), for tables such as the dump.
  static double Value(Stat stat);

  // Raised after a setter changed what the store holds for a stat, once per stat; a level-up
  // raises it for Exp, ExpToNextLevel and Level once the three are committed together.
  static Event<Stat> Changed;
  // Raised after a level was gained (after Changed), with the new level. The hero refills its
  // health and shows its effect, the HUD refreshes its level text and plays the level-up sound;
  // each subscribes in its set-up step, so the game scene tells the hero first. Raised whether
  // or not anybody listens: the stored values level up all the same.
  static Event<int> LevelGained;

  // a + b, held at the int range instead of overflowing.
  static int SaturatingAdd(int a, int b);

  static int Money();
  static bool SetMoney(int value);
  // Adds to the money, held at the range (a pickup at INT_MAX keeps INT_MAX).
  static bool AddMoney(int amount);

  // Experience inside the current level. Setting a value >= ExpToNextLevel() gains one level
  // (never more per write): the surplus stays as Exp, ExpToNextLevel grows by 1.7 times (up to
  // MaxExp), Level rises by 1, and LevelGained is raised. At MaxLevel experience fills up to
  // ExpToNextLevel and stays there. NaN, -inf and negative values count as 0, +inf as MaxExp.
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

  // Good/evil scale, 0 (evil) .. 100 (good); GoodStatus and above counts as good (the HUD's
  // portrait, the pause panel's Good/Evil). The setter clamps.
  static constexpr int GoodStatus = 50;
  static int Status();
  static bool IsGood() { return Status() >= GoodStatus; }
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
  static std::string HidObjKey(int index);
  // The stat's value held to its range (logged once when the stored value lies outside).
  static int ReadInt(Stat stat);
  static float ReadFloat(Stat stat);
  // Stores `value` held to the stat's range.
  static bool StoreInt(Stat stat, int value);
  static bool StoreFloat(Stat stat, float value);
};

}  // namespace vigil
