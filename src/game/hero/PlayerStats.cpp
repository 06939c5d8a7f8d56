#include "game/hero/PlayerStats.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace vigil {

Event<PlayerStats::Stat> PlayerStats::Changed;
Event<int> PlayerStats::LevelGained;

namespace {

using Stat = PlayerStats::Stat;
using Kind = PlayerStats::StatInfo::Kind;

constexpr bool TableInStatOrder() {
  for (size_t i = 0; i < PlayerStats::StatCount; ++i) {
    if (static_cast<size_t>(PlayerStats::Table[i].stat) != i) return false;
  }
  return true;
}
static_assert(TableInStatOrder(), "PlayerStats::Table lists the stats in the order of Stat");

constexpr size_t Index(Stat stat) { return static_cast<size_t>(stat); }

// What the store gives for one stat (or one hidden-object flag): the value a read returns, and
// whether the key holds a readable value of its type (false: absent, another type, or an
// integer an int cannot hold, all of which read as the default).
struct Slot {
  int i = 0;    // int and flag stats, hidden-object flags
  float f = 0;  // float stats
  bool stored = false;
};

// The record of the store with serial `serial` as it stood at `revision`.
struct Record {
  uint64_t serial = 0;  // 0: no store read yet (serials start at 1)
  uint64_t revision = 0;
  std::array<Slot, PlayerStats::StatCount> stats;
  std::map<int, Slot> hidden;  // hidden-object flags, read on first use
};
Record g_record;

Slot ReadIntSlot(const PrefStore& store, const std::string& key, int def) {
  Slot s;
  s.i = store.GetInt(key, def);
  if (store.TypeOf(key) == PrefStore::ValueType::Int) {
    // An integer too big for an int reads as the default, like an absent key: a second read
    // with another default tells the two apart.
    s.stored = s.i != def || store.GetInt(key, def ^ 1) == s.i;
  }
  return s;
}

Slot ReadFloatSlot(const PrefStore& store, const std::string& key, float def) {
  Slot s;
  s.f = store.GetFloat(key, def);
  s.stored = store.TypeOf(key) == PrefStore::ValueType::Float;
  return s;
}

void Load(const PrefStore& store) {
  g_record.serial = store.serial();
  g_record.revision = store.revision();
  for (const PlayerStats::StatInfo& info : PlayerStats::Table) {
    g_record.stats[Index(info.stat)] =
        info.kind == Kind::Float ? ReadFloatSlot(store, info.key, static_cast<float>(info.def))
                                 : ReadIntSlot(store, info.key, static_cast<int>(info.def));
  }
  g_record.hidden.clear();
}

// The record of the current store, read again when the store is another one or has changed
// since (a write or an erase that did not come through the record).
Record& Current(PrefStore& store) {
  if (g_record.serial != store.serial() || g_record.revision != store.revision()) Load(store);
  return g_record;
}

struct Written {
  bool saved;    // the store committed it (or holds it in an open batch)
  bool changed;  // the store holds another value than before
};

// Writes `slot`'s new value under `key` unless the store holds it already (and has nothing
// unsaved to retry), keeping the record at the store's revision.
Written Write(PrefStore& store, Record& record, Slot& slot, const std::string& key, Kind kind,
              int i, float f) {
  const bool isFloat = kind == Kind::Float;
  const bool same = slot.stored && (isFloat ? slot.f == f : slot.i == i);
  if (same && !store.cannotSave()) return {true, false};
  const bool saved = isFloat ? store.SetFloat(key, f) : store.SetInt(key, i);
  slot.i = isFloat ? 0 : i;
  slot.f = isFloat ? f : 0;
  slot.stored = true;
  record.revision = store.revision();
  return {saved, !same};
}

Written WriteStat(Stat stat, int i, float f) {
  PrefStore& store = Prefs::Store();
  Record& record = Current(store);
  const PlayerStats::StatInfo& info = PlayerStats::Info(stat);
  return Write(store, record, record.stats[Index(stat)], info.key, info.kind, i, f);
}

const Slot& StatSlot(Stat stat) { return Current(Prefs::Store()).stats[Index(stat)]; }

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

int PlayerStats::ReadInt(Stat stat) {
  const StatInfo& info = Info(stat);
  const int v = StatSlot(stat).i;
  const int lo = static_cast<int>(info.lo);
  const int hi = info.cap != stat ? ReadInt(info.cap) : static_cast<int>(info.hi);
  if (v >= lo && v <= hi) return v;
  const int used = std::clamp(v, lo, hi);
  NoteOutOfRange(info.key, std::to_string(v), std::to_string(lo) + ".." + std::to_string(hi),
                 std::to_string(used));
  return used;
}

float PlayerStats::ReadFloat(Stat stat) {
  const StatInfo& info = Info(stat);
  const float v = StatSlot(stat).f;
  const float lo = static_cast<float>(info.lo), hi = static_cast<float>(info.hi);
  if (v >= lo && v <= hi) return v;
  const float used = std::isnan(v) ? static_cast<float>(info.def) : std::clamp(v, lo, hi);
  NoteOutOfRange(info.key, FloatText(v), FloatText(lo) + ".." + FloatText(hi), FloatText(used));
  return used;
}

bool PlayerStats::StoreInt(Stat stat, int value) {
  const StatInfo& info = Info(stat);
  const int hi = info.cap != stat ? ReadInt(info.cap) : static_cast<int>(info.hi);
  const Written w = WriteStat(stat, std::clamp(value, static_cast<int>(info.lo), hi), 0);
  if (w.changed) Changed.Raise(stat);
  return w.saved;
}

bool PlayerStats::StoreFloat(Stat stat, float value) {
  const StatInfo& info = Info(stat);
  if (std::isnan(value)) value = static_cast<float>(info.def);
  value = std::clamp(value, static_cast<float>(info.lo), static_cast<float>(info.hi));
  const Written w = WriteStat(stat, 0, value);
  if (w.changed) Changed.Raise(stat);
  return w.saved;
}

double PlayerStats::Value(Stat stat) {
  switch (Info(stat).kind) {
    case StatInfo::Kind::Int:
      return ReadInt(stat);
    case StatInfo::Kind::Float:
      return ReadFloat(stat);
    case StatInfo::Kind::Flag:
      return StatSlot(stat).i == 1 ? 1 : 0;
  }
  return 0;
}

int PlayerStats::SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int PlayerStats::Money() { return ReadInt(Stat::Money); }
bool PlayerStats::SetMoney(int value) { return StoreInt(Stat::Money, value); }
bool PlayerStats::AddMoney(int amount) { return SetMoney(SaturatingAdd(Money(), amount)); }

float PlayerStats::Exp() { return ReadFloat(Stat::Exp); }

bool PlayerStats::SetExp(float value) {
  const float need = ExpToNextLevel();
  // NaN, -inf and values below 0 count as 0; +inf and values above the range as its top.
  value = std::isfinite(value) || value > 0 ? std::clamp(value, 0.f, MaxExp) : 0.f;
  const int level = Level();
  if (value < need || level >= MaxLevel) return StoreFloat(Stat::Exp, std::min(value, need));
  // One level per write: a surplus beyond the next threshold waits for the next gain. The three
  // values are one transaction, so a kill never leaves the new experience with the old level.
  PrefStore& store = Prefs::Store();
  Written exp{}, need2{}, lvl{};
  bool saved;
  {
    PrefBatch levelUp(store);
    exp = WriteStat(Stat::Exp, 0, value - need);
    need2 = WriteStat(Stat::ExpToNextLevel, 0, std::min(need * NextLvlMultuplier, MaxExp));
    lvl = WriteStat(Stat::Level, level + 1, 0);
    saved = levelUp.Commit();
  }
  if (exp.changed) Changed.Raise(Stat::Exp);
  if (need2.changed) Changed.Raise(Stat::ExpToNextLevel);
  if (lvl.changed) Changed.Raise(Stat::Level);
  LevelGained.Raise(level + 1);
  return saved;
}

int PlayerStats::Level() { return ReadInt(Stat::Level); }
bool PlayerStats::SetLevel(int value) { return StoreInt(Stat::Level, value); }

int PlayerStats::Health() { return ReadInt(Stat::Health); }
bool PlayerStats::SetHealth(int value) { return StoreInt(Stat::Health, value); }

int PlayerStats::CurrentHealth() { return ReadInt(Stat::CurrentHealth); }
bool PlayerStats::SetCurrentHealth(int value) { return StoreInt(Stat::CurrentHealth, value); }

int PlayerStats::Armor() { return ReadInt(Stat::Armor); }
bool PlayerStats::SetArmor(int value) { return StoreInt(Stat::Armor, value); }

int PlayerStats::CurrentArmor() { return ReadInt(Stat::CurrentArmor); }
bool PlayerStats::SetCurrentArmor(int value) { return StoreInt(Stat::CurrentArmor, value); }

float PlayerStats::ExpToNextLevel() { return ReadFloat(Stat::ExpToNextLevel); }
bool PlayerStats::SetExpToNextLevel(float value) { return StoreFloat(Stat::ExpToNextLevel, value); }

int PlayerStats::EnemiesKilled() { return ReadInt(Stat::EnemiesKilled); }
bool PlayerStats::SetEnemiesKilled(int value) { return StoreInt(Stat::EnemiesKilled, value); }

int PlayerStats::CivilianKilled() { return ReadInt(Stat::CivilianKilled); }
bool PlayerStats::SetCivilianKilled(int value) { return StoreInt(Stat::CivilianKilled, value); }

int PlayerStats::HiddenObjectsCollected() { return ReadInt(Stat::HiddenObjectsCollected); }
bool PlayerStats::SetHiddenObjectsCollected(int value) {
  return StoreInt(Stat::HiddenObjectsCollected, value);
}

int PlayerStats::Status() { return ReadInt(Stat::Status); }
bool PlayerStats::SetStatus(int value) { return StoreInt(Stat::Status, value); }

bool PlayerStats::ShowArmorBonus() { return StatSlot(Stat::ShowArmorBonus).i == 1; }
bool PlayerStats::SetShowArmorBonus(bool value) {
  const Written w = WriteStat(Stat::ShowArmorBonus, value ? 1 : 0, 0);
  if (w.changed) Changed.Raise(Stat::ShowArmorBonus);
  return w.saved;
}

// Index 7 gives "HiddenObject7". The index is part of the saved key, so renumbering objects
// changes which ones read as collected.
std::string PlayerStats::HidObjKey(int index) { return "HiddenObject" + std::to_string(index); }

namespace {
Slot& HidObjSlot(PrefStore& store, Record& record, int index, const std::string& key) {
  auto it = record.hidden.find(index);
  if (it == record.hidden.end())
    it = record.hidden.emplace(index, ReadIntSlot(store, key, 0)).first;
  return it->second;
}
}  // namespace

bool PlayerStats::IsHidObjCollected(int index) {
  PrefStore& store = Prefs::Store();
  return HidObjSlot(store, Current(store), index, HidObjKey(index)).i == 1;
}

bool PlayerStats::OnHidObjCollected(int index) {
  PrefStore& store = Prefs::Store();
  Record& record = Current(store);
  const std::string key = HidObjKey(index);
  return Write(store, record, HidObjSlot(store, record, index, key), key, Kind::Int, 1, 0).saved;
}

}  // namespace vigil
