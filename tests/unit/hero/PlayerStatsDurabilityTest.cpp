// A level-up is a kill of the app away from a torn record: the writer below levels up again and
// again and is killed with SIGKILL at random points. The store it leaves must hold a level-up's
// experience, threshold and level all old or all new, and no level it had reported.
#include <gtest/gtest.h>

#include <random>

#include "game/hero/PlayerStats.h"
#include "platform/prefs/Prefs.h"
#include "unit/prefs/KillWriter.h"
#include "unit/prefs/TempDir.h"

namespace vigil {
namespace {

constexpr int kLevelsPerCycle = 20;  // keeps the threshold small enough for exact float sums

// The surplus a level-up from `level` leaves: it differs from one level to the next, so a record
// whose experience was written without its level shows.
float SurplusFrom(int level) { return static_cast<float>(1 + level % 5); }

// Write i: every cycle starts over from the defaults, then each write gains exactly one level.
void LevelUp(PrefStore& store, int i) {
  Prefs::SetStore(&store);
  if (i % kLevelsPerCycle == 0) Prefs::DeleteAll();
  PlayerStats::SetExp(SurplusFrom(PlayerStats::Level()) + PlayerStats::ExpToNextLevel());
  if (i % 40 == 39) store.Checkpoint();
}

int LevelAfter(int i) { return i % kLevelsPerCycle + 2; }

::testing::AssertionResult Consistent(const PrefStore& s) {
  int level = s.GetInt("Level", 1);
  float exp = s.GetFloat("Exp", 0), need = s.GetFloat("ExpToNextLevel", 250);
  float wantNeed = 250;
  for (int l = 1; l < level; ++l) wantNeed *= 1.7f;  // the same float steps as the level-up
  float wantExp = level == 1 ? 0 : SurplusFrom(level - 1);
  if (level >= 1 && exp == wantExp && need == wantNeed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "torn record: Level " << level << ", Exp " << exp
                                       << ", ExpToNextLevel " << need << " (level " << level
                                       << " wants " << wantExp << " of " << wantNeed << ")";
}

TEST(PlayerStatsDurability, KilledLevelUpLeavesTheOldOrTheNewRecord) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.db");
  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  for (int round = 0; round < 10; ++round) {
    int reports = std::uniform_int_distribution<int>(1, 300)(rng);
    int extra = std::uniform_int_distribution<int>(0, 1500)(rng);
    int last = test::KillWriterAfter(path, LevelUp, reports, extra);
    ASSERT_GE(last, reports - 1) << "the writer stopped early";

    auto store = PrefStore::Open(path);
    ASSERT_TRUE(Consistent(*store)) << "round " << round << ", last reported write " << last;
    // The reported level-up holds; the one in flight may have landed too (or its cycle's reset).
    int level = store->GetInt("Level", 1);
    int next = last + 1;
    bool fits = level == LevelAfter(last) || level == LevelAfter(next) ||
                (next % kLevelsPerCycle == 0 && level == 1);
    EXPECT_TRUE(fits) << "level " << level << " after write " << last;
  }
}

}  // namespace
}  // namespace vigil
