/*
 * Checks the hero's persistent stats through PlayerStats' static accessors, and compares them with
 * the raw values that Prefs holds under each stat's key. Both sides work on whichever PrefStore is
 * attached to Prefs, so a store has to be attached before the first access and detached before it
 * is freed. The fixture gives its tests an in-memory store and an engine, while the full-disk test
 * manages a store on a file itself. A derived fixture adds a small scene, where a level-up must
 * also show on the hero, the HUD and the sound event.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "game/audio/SoundManager.h"
#include "game/hero/PlayerControl.h"
#include "game/hero/PlayerStats.h"
#include "game/interface/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestEngine.h"
#include "unit/prefs/FaultVfs.h"
#include "unit/prefs/TempDir.h"

namespace vigil {
namespace {

// A fresh in-memory store for each test, detached only after the engine is gone.
struct PrefsScope {
  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
  PrefsScope() { Prefs::SetStore(store.get()); }
  // The destructor body runs before the members are destroyed, so Prefs lets go of the pointer
  // while the store still exists.
  ~PrefsScope() { Prefs::SetStore(nullptr); }
};

// Member order matters here: members are destroyed in reverse, so the engine shuts down with the
// store still attached, and only then does PrefsScope detach and free it. Swapping the two would
// leave the engine's teardown without a store.
class PlayerStatsTest : public ::testing::Test {
 protected:
  PrefsScope prefs;
  test::TestEngine engine;
};

TEST_F(PlayerStatsTest, FreshInstallReadsTheDefaults) {
  EXPECT_EQ(PlayerStats::Level(), 1);
  EXPECT_FLOAT_EQ(PlayerStats::Exp(), 0);
  EXPECT_FLOAT_EQ(PlayerStats::ExpToNextLevel(), 250);
  EXPECT_EQ(PlayerStats::Health(), 100);
  EXPECT_EQ(PlayerStats::CurrentHealth(), 100);
  EXPECT_EQ(PlayerStats::Armor(), 100);
  // Armor is the maximum and CurrentArmor the amount left, so a new player has room for 100 but
  // starts with none, unlike health, which starts full.
  EXPECT_EQ(PlayerStats::CurrentArmor(), 0);
  EXPECT_EQ(PlayerStats::Money(), 0);
  EXPECT_EQ(PlayerStats::EnemiesKilled(), 0);
  EXPECT_EQ(PlayerStats::CivilianKilled(), 0);
  EXPECT_EQ(PlayerStats::HiddenObjectsCollected(), 0);
  EXPECT_FALSE(PlayerStats::ShowArmorBonus());
  EXPECT_EQ(PlayerStats::Status(), 50);
  EXPECT_GE(PlayerStats::Status(), 50) << "a new player counts as good";
}

// Setting through PlayerStats and reading through Prefs pins the key names, which a saved game
// depends on: renaming a key would make existing values read as defaults. Each row gets a
// different value, so a leftover from an earlier row cannot pass for the right one.
TEST_F(PlayerStatsTest, EachIntPropertyIsStoredUnderItsOwnName) {
  struct Case {
    const char* key;
    std::function<void(int)> set;
    std::function<int()> get;
  };
  const Case cases[] = {
      {"Money", PlayerStats::SetMoney, PlayerStats::Money},
      {"Level", PlayerStats::SetLevel, PlayerStats::Level},
      {"Health", PlayerStats::SetHealth, PlayerStats::Health},
      {"CurrentHealth", PlayerStats::SetCurrentHealth, PlayerStats::CurrentHealth},
      {"Armor", PlayerStats::SetArmor, PlayerStats::Armor},
      {"CurrentArmor", PlayerStats::SetCurrentArmor, PlayerStats::CurrentArmor},
      {"EnemiesKilled", PlayerStats::SetEnemiesKilled, PlayerStats::EnemiesKilled},
      {"CivilianKilled", PlayerStats::SetCivilianKilled, PlayerStats::CivilianKilled},
      {"HiddenObjectsCollected", PlayerStats::SetHiddenObjectsCollected,
       PlayerStats::HiddenObjectsCollected},
      {"Status", PlayerStats::SetStatus, PlayerStats::Status},
  };
  int value = 19;  // falling, so each current value fits under its maximum
  for (const Case& c : cases) {
    c.set(value);
    // The fallback of -1 is never among the values written (19 down to 10), so a missing key fails
    // the check.
    EXPECT_EQ(Prefs::GetInt(c.key, -1), value) << c.key;
    EXPECT_EQ(c.get(), value) << c.key;
    --value;
  }

  // The threshold goes first because SetExp compares against it: 12.5 is below 300, so it is
  // stored unchanged and no level-up interferes.
  PlayerStats::SetExpToNextLevel(300);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("ExpToNextLevel"), 300);
  PlayerStats::SetExp(12.5f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Exp"), 12.5f);
}

// SetExp takes the new total, not a gain. Once the total reaches the threshold, one threshold is
// subtracted, the level rises by one and the threshold grows by a factor of 1.7: 240 + 30 = 270,
// less 250 leaves 20, and the next level needs 250 * 1.7 = 425.
TEST_F(PlayerStatsTest, ExperienceGainsAtMostOneLevelPerWrite) {
  struct Case {
    float start, add;
    float exp, need;
    int level;
  };
  const Case cases[] = {
      {0, 249, 249, 250, 1},   // below the threshold: stored as is
      {240, 30, 20, 425, 2},   // the surplus stays in the new level
      {0, 250, 0, 425, 2},     // exactly the threshold levels up
      {0, 1000, 750, 425, 2},  // one level even when the surplus passes the next threshold
  };
  for (const Case& c : cases) {
    // Clearing the store brings every row back to level 1 with a threshold of 250; otherwise a
    // level gained in one row would carry into the next.
    Prefs::DeleteAll();
    PlayerStats::SetExp(c.start);
    PlayerStats::SetExp(PlayerStats::Exp() + c.add);
    EXPECT_FLOAT_EQ(PlayerStats::Exp(), c.exp) << c.start << " + " << c.add;
    EXPECT_FLOAT_EQ(PlayerStats::ExpToNextLevel(), c.need) << c.start << " + " << c.add;
    EXPECT_EQ(PlayerStats::Level(), c.level) << c.start << " + " << c.add;
  }
  // The next gain, however small, takes the waiting level.
  PlayerStats::SetExp(PlayerStats::Exp() + 5);
  // Continues from the last row, which left 750 at level 2: 755 - 425 = 330, and the threshold
  // becomes 425 * 1.7 = 722.5.
  EXPECT_FLOAT_EQ(PlayerStats::Exp(), 330);
  EXPECT_FLOAT_EQ(PlayerStats::ExpToNextLevel(), 722.5f);
  EXPECT_EQ(PlayerStats::Level(), 3);
  // Levelling raises no maximum.
  EXPECT_EQ(PlayerStats::Health(), 100);
  EXPECT_EQ(PlayerStats::Armor(), 100);
}

// Every stat has a range: arithmetic saturates at it, a setter clamps to it, and a stored value
// outside it (an old or edited store) reads clamped and is logged once.
TEST_F(PlayerStatsTest, ArithmeticSaturatesAtTheRangeOfEachStat) {
  constexpr int kMax = std::numeric_limits<int>::max();
  PlayerStats::SetMoney(kMax - 20);
  PlayerStats::AddMoney(99);  // a pickup
  EXPECT_EQ(PlayerStats::Money(), kMax);
  // The first withdrawal brings the balance from kMax to exactly 0, the second would make it
  // negative and has to stop at 0.
  PlayerStats::AddMoney(-kMax);
  PlayerStats::AddMoney(-kMax);
  EXPECT_EQ(PlayerStats::Money(), 0);
  // SaturatingAdd knows only the limits of int, not those of a stat: it can return negative
  // numbers, so the floor of 0 for money is a separate clamp.
  EXPECT_EQ(PlayerStats::SaturatingAdd(kMax, 1), kMax);
  EXPECT_EQ(PlayerStats::SaturatingAdd(std::numeric_limits<int>::min(), -1),
            std::numeric_limits<int>::min());

  PlayerStats::SetEnemiesKilled(kMax);
  // A plain + 1 at kMax would be signed overflow, which is undefined behaviour, and no clamp in
  // the setter could repair it afterwards.
  PlayerStats::SetEnemiesKilled(PlayerStats::SaturatingAdd(PlayerStats::EnemiesKilled(), 1));
  EXPECT_EQ(PlayerStats::EnemiesKilled(), kMax);

  PlayerStats::SetCurrentHealth(-20);
  EXPECT_EQ(PlayerStats::CurrentHealth(), 0);
  PlayerStats::SetCurrentArmor(500);
  EXPECT_EQ(PlayerStats::CurrentArmor(), 100) << "no more than the armor's maximum";

  // Level-ups stop at the top level; the threshold stops growing at the top of experience.
  PlayerStats::SetLevel(PlayerStats::MaxLevel);
  // With no level left to gain, experience is held at the threshold: three times the threshold
  // goes in and exactly one threshold is kept.
  PlayerStats::SetExp(PlayerStats::ExpToNextLevel() * 3);
  EXPECT_EQ(PlayerStats::Level(), PlayerStats::MaxLevel);
  EXPECT_FLOAT_EQ(PlayerStats::Exp(), PlayerStats::ExpToNextLevel());
  PlayerStats::SetLevel(5);
  // The largest float is about 3.4e38, so 3e38 * 1.7 would run to infinity; the threshold has to
  // stop at MaxExp instead. Infinite experience still buys a single level, from 5 to 6.
  PlayerStats::SetExpToNextLevel(3e38f);
  PlayerStats::SetExp(std::numeric_limits<float>::infinity());
  EXPECT_EQ(PlayerStats::Level(), 6);
  EXPECT_FLOAT_EQ(PlayerStats::ExpToNextLevel(), PlayerStats::MaxExp);
  // NaN compares false with every number, so a clamp built on < and > alone would let it through;
  // it must end up as 0.
  PlayerStats::SetExp(std::nanf(""));
  EXPECT_FLOAT_EQ(PlayerStats::Exp(), 0);
}

// The bad values are written through Prefs directly, because the setters would clamp them before
// they reached the store.
TEST_F(PlayerStatsTest, StoredValuesOutsideTheirRangeReadClampedAndAreLogged) {
  struct Case {
    const char* key;
    // A double represents every int exactly, so one column serves both kinds of stat and the exact
    // comparison below holds for 2147483647 too.
    double stored;  // written as a float for the float stats, an int for the others
    bool isFloat;
    std::function<double()> read;
    double expected;
  };
  const Case cases[] = {
      {"Exp", 1e300, true, [] { return PlayerStats::Exp(); }, PlayerStats::MaxExp},
      {"Exp", -5, true, [] { return PlayerStats::Exp(); }, 0},
      {"ExpToNextLevel", 0, true, [] { return PlayerStats::ExpToNextLevel(); }, 1},
      {"Level", 2147483647, false, [] { return PlayerStats::Level(); }, PlayerStats::MaxLevel},
      {"Level", -3, false, [] { return PlayerStats::Level(); }, 1},
      {"Money", -7, false, [] { return PlayerStats::Money(); }, 0},
      {"Status", 400, false, [] { return PlayerStats::Status(); }, 100},
      {"HiddenObjectsCollected", 90, false, [] { return PlayerStats::HiddenObjectsCollected(); },
       PlayerStats::TotalHidObjCount},
      {"CurrentHealth", 250, false, [] { return PlayerStats::CurrentHealth(); }, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    Prefs::DeleteAll();
    if (c.isFloat) {
      Prefs::SetFloat(c.key, static_cast<float>(c.stored));
    } else {
      Prefs::SetInt(c.key, static_cast<int>(c.stored));
    }
    // Emptied after the write, so that the count below covers only what the reads log.
    Log::ClearRing();
    EXPECT_DOUBLE_EQ(c.read(), c.expected);
    // The second read must add no line. Exp and Level each have two rows and expect a line in
    // both, so the limit is not one line per key for the whole process.
    c.read();
    auto lines = Log::Recent(10);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) {
                              // The space after the key keeps "Exp" from also matching a line
                              // about "ExpToNextLevel".
                              return l.find(std::string("stored ") + c.key + " ") !=
                                     std::string::npos;
                            }),
              1)
        << testing::PrintToString(lines);
  }
  // A kill at the top level neither overflows nor levels up.
  Prefs::DeleteAll();
  Prefs::SetInt("Level", 2147483647);
  PlayerStats::SetExp(PlayerStats::Exp() + 1000);
  EXPECT_EQ(PlayerStats::Level(), PlayerStats::MaxLevel);
}

TEST_F(PlayerStatsTest, StatusSaturatesAtBothEnds) {
  PlayerStats::SetStatus(99);
  PlayerStats::SetStatus(PlayerStats::Status() + 1);
  PlayerStats::SetStatus(PlayerStats::Status() + 1);
  EXPECT_EQ(PlayerStats::Status(), 100);
  PlayerStats::SetStatus(3);
  PlayerStats::SetStatus(PlayerStats::Status() - 5);
  EXPECT_EQ(PlayerStats::Status(), 0);
  // The raw value is 0 as well, so the setter clamps 3 - 5 = -2 before storing rather than leaving
  // it to the getter.
  EXPECT_EQ(Prefs::GetInt("Status", -1), 0);
}

TEST_F(PlayerStatsTest, ArmorBonusFlagIsTrueOnlyForAStoredOne) {
  // The flag is compared with 1, not tested for being non-zero, so a stray 2 counts as false.
  Prefs::SetInt("ShowArmorBonus", 2);
  EXPECT_FALSE(PlayerStats::ShowArmorBonus());
  PlayerStats::SetShowArmorBonus(true);
  EXPECT_EQ(Prefs::GetInt("ShowArmorBonus", -1), 1);
  EXPECT_TRUE(PlayerStats::ShowArmorBonus());
  PlayerStats::SetShowArmorBonus(false);
  EXPECT_EQ(Prefs::GetInt("ShowArmorBonus", -1), 0);
}

TEST_F(PlayerStatsTest, HiddenObjectsAreFlaggedOneByOne) {
  EXPECT_FALSE(PlayerStats::IsHidObjCollected(7));
  PlayerStats::OnHidObjCollected(7);
  EXPECT_EQ(Prefs::GetInt("HiddenObject7", 0), 1);
  EXPECT_TRUE(PlayerStats::IsHidObjCollected(7));
  EXPECT_FALSE(PlayerStats::IsHidObjCollected(0));
  // Each object has a key ending in its index, and the whole key must match: flagging 7 must not
  // flag 70.
  EXPECT_FALSE(PlayerStats::IsHidObjCollected(70));
  EXPECT_EQ(PlayerStats::HiddenObjectsCollected(), 0) << "the counter is the caller's";
  Prefs::SetInt("HiddenObject3", 2);
  EXPECT_FALSE(PlayerStats::IsHidObjCollected(3));
}

// A full disk costs nothing inside the session: every stat reads what was set, a level-up stays
// whole, and the values reach the file once the disk takes writes again.
TEST(PlayerStatsOnAFullDisk, ValuesSetWhileTheDiskRefusesReadBackAndAreSavedLater) {
  // Installed before the store is opened, so that the store's file access goes through the layer
  // that can fail.
  test::fault_vfs::Install();
  test::TempDir dir;
  const std::string path = dir.File("prefs.db");
  auto store = PrefStore::Open(path);
  Prefs::SetStore(store.get());
  PlayerStats::SetExp(240);
  {
    test::FaultScope full(test::Fault::DiskFull);
    // A false result means "not saved", not "not set": the new value is in force for the session
    // all the same.
    EXPECT_FALSE(PlayerStats::SetMoney(55));
    // A level-up changes experience, level and threshold together. 240 + 30 passes 250, so all
    // three must read back as 20, 2 and 425 even though the write was refused.
    EXPECT_FALSE(PlayerStats::SetExp(PlayerStats::Exp() + 30));
    EXPECT_FALSE(PlayerStats::SetStatus(120));
    EXPECT_TRUE(Prefs::CannotSave());
    EXPECT_EQ(PlayerStats::Money(), 55);
    EXPECT_EQ(PlayerStats::Level(), 2);
    EXPECT_FLOAT_EQ(PlayerStats::Exp(), 20);
    EXPECT_FLOAT_EQ(PlayerStats::ExpToNextLevel(), 425);
    EXPECT_EQ(PlayerStats::Status(), 100);
    // This checkpoint runs with the disk still full and must not drop the waiting values; the one
    // after the scope, with the fault lifted, is the one that gets them into the file.
    store->Checkpoint();
  }
  store->Checkpoint();
  EXPECT_FALSE(Prefs::CannotSave());
  // Detached first because the assignment below destroys the old store, and Prefs would be left
  // with a dangling pointer. The reads that follow come from a new store opened on the same file.
  Prefs::SetStore(nullptr);
  store = PrefStore::Open(path);
  Prefs::SetStore(store.get());
  EXPECT_EQ(PlayerStats::Money(), 55);
  EXPECT_EQ(PlayerStats::Level(), 2);
  EXPECT_FLOAT_EQ(PlayerStats::Exp(), 20);
  EXPECT_FLOAT_EQ(PlayerStats::ExpToNextLevel(), 425);
  EXPECT_EQ(PlayerStats::Status(), 100);
  Prefs::SetStore(nullptr);
}

// ---- the level-up reaches the hero and the HUD when they exist ----

struct SoundCounter {
  int levelUps = 0;
  int others = 0;
  void OnPlay(SoundManager::SoundName n) {
    (n == SoundManager::SoundName::LevelUp ? levelUps : others)++;
  }
};

// Runs the level-up against a scene with a hero, a HUD and a sound manager, built from JSON whose
// "ref" values name the "id" of another object. A failed ASSERT in SetUp makes gtest skip the test
// body, so the tests use the Instance pointers without checking them.
class LevelUpTest : public PlayerStatsTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[
      {"name": "Hero", "components": [{"type": "PlayerControl", "_levelUpEffect": {"ref": "fx"}}],
       "children": [{"name": "LevelUpEffect", "id": "fx", "active": false}]},
      {"name": "HUD", "components": [{"type": "UIManager", "_levelTextField": {"ref": "level"},
                                      "_healthSlider": {"ref": "health"}}],
       "children": [{"name": "Level", "id": "level", "components": [{"type": "Text"}]},
                    {"name": "Health", "id": "health",
                     "components": [{"type": "Image", "imageType": 1}, {"type": "CustomSlider"}]}]},
      {"name": "Sound", "components": [{"type": "SoundManager"}]}
    ]})",
                                         "test"));
    ASSERT_NE(PlayerControl::Instance, nullptr);
    ASSERT_NE(UIManager::Instance, nullptr);
    ASSERT_NE(SoundManager::Instance, nullptr);
    SoundManager::Instance->Play.Subscribe(&sounds, &SoundCounter::OnPlay);
    engine.Frame(0.02f);
    ASSERT_NE(Effect(), nullptr);
  }
  // Returns a pointer the engine still owns, or null when no object has that name.
  GameObject* Effect() const {
    // Find sees active objects only; the effect starts hidden.
    for (const auto& o : engine.objects()) {
      if (o->name() == "LevelUpEffect") return o.get();
    }
    return nullptr;
  }
  // Needs the HUD to be in the scene, since the result of Find is used unchecked; the same goes
  // for HealthBar.
  std::string LevelText() const { return engine.Find("HUD/Level")->GetComponent<Text>()->text(); }
  float HealthBar() const { return engine.Find("HUD/Health")->GetComponent<Image>()->fillAmount(); }

  SoundCounter sounds;
};

TEST_F(LevelUpTest, LevelUpRefillsHealthShowsTheEffectAndRefreshesTheHud) {
  PlayerStats::SetCurrentHealth(10);
  // Brings the bar to a known low state first, 10 of 100 or 0.1, so that the full bar after the
  // level-up is a real change.
  UIManager::Instance->SetHealth();
  EXPECT_FLOAT_EQ(HealthBar(), 0.1f);
  PlayerStats::SetExp(240);
  EXPECT_EQ(sounds.levelUps, 0);
  EXPECT_FALSE(Effect()->activeSelf());

  PlayerStats::SetExp(PlayerStats::Exp() + 30);
  EXPECT_EQ(PlayerStats::Level(), 2);
  EXPECT_EQ(PlayerStats::CurrentHealth(), 100);
  EXPECT_FLOAT_EQ(HealthBar(), 1);
  EXPECT_TRUE(Effect()->activeSelf());
  EXPECT_EQ(LevelText(), "2");
  EXPECT_EQ(sounds.levelUps, 1);
  EXPECT_EQ(sounds.others, 0);

  // The effect stays for 4 seconds of game time, frozen while time is stopped.
  for (int i = 0; i < 39; ++i) engine.Frame(0.1f);
  // 3.9 seconds have passed by now. The 20 frames at time scale 0 would add 2 more if the effect
  // ran on real time, and it would already be hidden.
  engine.SetTimeScale(0);
  for (int i = 0; i < 20; ++i) engine.Frame(0.1f);
  EXPECT_TRUE(Effect()->activeSelf());
  engine.SetTimeScale(1);
  // Two frames take the game time to 4.1 seconds; one would land right on 4.0, where float
  // rounding could decide either way.
  engine.Frame(0.1f);
  engine.Frame(0.1f);
  EXPECT_FALSE(Effect()->activeSelf());
}

TEST_F(LevelUpTest, WithoutHeroAndHudTheStoredValuesStillLevel) {
  engine.Destroy(engine.Find("Hero"));
  engine.Destroy(engine.Find("HUD"));
  engine.Frame(0.02f);
  ASSERT_EQ(PlayerControl::Instance, nullptr);
  ASSERT_EQ(UIManager::Instance, nullptr);

  PlayerStats::SetCurrentHealth(10);
  PlayerStats::SetExp(300);
  EXPECT_EQ(PlayerStats::Level(), 2);
  EXPECT_FLOAT_EQ(PlayerStats::Exp(), 50);
  // Levelling works on the store alone (300 - 250 leaves 50), while the refill needs the hero. The
  // sound manager is still in the scene, so the zero count below shows that the sound, too,
  // depends on the hero or the HUD.
  EXPECT_EQ(PlayerStats::CurrentHealth(), 10) << "no hero: no refill";
  EXPECT_EQ(sounds.levelUps, 0);
}

}  // namespace
}  // namespace vigil
