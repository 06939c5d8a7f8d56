// A writer process is killed with SIGKILL at random points; every write it had reported as
// returned must be in the store when it is opened again.
#include <gtest/gtest.h>

#include <random>

#include "platform/prefs/Prefs.h"
#include "unit/prefs/KillWriter.h"
#include "unit/prefs/TempDir.h"

namespace vigil {
namespace {

constexpr int kRounds = 6;
constexpr int kCheckpointEvery = 40;  // so some kills land inside a checkpoint

std::string KeyOf(int round, int i) { return "r" + std::to_string(round) + ".k" + std::to_string(i); }

// Write i has one of three types, so every kind of write is covered.
void Write(PrefStore& s, int round, int i) {
  std::string key = KeyOf(round, i);
  switch (i % 3) {
    case 0: s.SetInt(key, i); break;
    case 1: s.SetFloat(key, static_cast<float>(i) + 0.5f); break;
    default: s.SetString(key, "value " + std::to_string(i)); break;
  }
}

::testing::AssertionResult Holds(const PrefStore& s, int round, int i) {
  std::string key = KeyOf(round, i);
  bool ok = false;
  switch (i % 3) {
    case 0: ok = s.GetInt(key, -1) == i; break;
    case 1: ok = s.GetFloat(key, -1) == static_cast<float>(i) + 0.5f; break;
    default: ok = s.GetString(key) == "value " + std::to_string(i); break;
  }
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << key << " lost";
}

void WriteRound(PrefStore& s, int round, int i) {
  Write(s, round, i);
  if (i % kCheckpointEvery == kCheckpointEvery - 1) s.Checkpoint();
}

TEST(PrefStoreDurability, KilledWriterLosesNoReturnedWrite) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.db");
  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::vector<int> lastOfRound;
  for (int round = 0; round < kRounds; ++round) {
    int reports = std::uniform_int_distribution<int>(1, 400)(rng);
    int extra = std::uniform_int_distribution<int>(0, 2000)(rng);
    int last = test::KillWriterAfter(
        path, [round](PrefStore& s, int i) { WriteRound(s, round, i); }, reports, extra);
    ASSERT_GE(last, reports - 1) << "the writer stopped early";
    lastOfRound.push_back(last);

    auto store = PrefStore::Open(path);
    ASSERT_TRUE(store->isPersistent());
    for (int r = 0; r <= round; ++r) {
      for (int i = 0; i <= lastOfRound[static_cast<size_t>(r)]; ++i) ASSERT_TRUE(Holds(*store, r, i));
    }
  }
}

}  // namespace
}  // namespace vigil
