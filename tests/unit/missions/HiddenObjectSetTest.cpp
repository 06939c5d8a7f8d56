// The holder of the city's hidden objects checks what the content placed against the number the
// game's collection expects (PlayerStats::TotalHidObjCount) and the indices it keeps flags for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hero/PlayerStats.h"
#include "game/missions/HiddenObject.h"
#include "game/missions/HiddenObjectSet.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

// Gives the indices 0 to 19 in ascending order, each once; the cases below bend copies of it.
std::vector<int> Whole() {
  std::vector<int> all;
  for (int k = 0; k < PlayerStats::TotalHidObjCount; ++k) all.push_back(k);
  return all;
}

TEST(HiddenObjectSet, ChecksTheCountAndTheIndicesAgainstTheCollection) {
  // The numbers 19, 20 and 0..19 in the cases are written out by hand. If the total changes, the
  // test stops here instead of failing in every case.
  ASSERT_EQ(PlayerStats::TotalHidObjCount, 20);
  std::vector<int> short19 = Whole();
  short19.pop_back();
  std::vector<int> twice = Whole();
  // The count is still right, so only the repeat is reported; the missing 19 gets no message of
  // its own.
  twice.back() = 3;  // 20 objects, but 19 missing and 3 twice
  std::vector<int> outside = Whole();
  // 20 is the first index past the end. Dropping index 0 keeps the count at 20, so the range
  // message stands alone.
  outside.push_back(20);
  outside.erase(outside.begin());  // 20 objects, 0 missing and 20 beyond the flags
  struct Case {
    const char* what;
    std::vector<int> indices;
    std::vector<std::string> problems;
  };
  const std::vector<Case> cases = {
      {"the whole set", Whole(), {}},
      {"one short",
       short19,
       {"HiddenObjectSet on 'P': the scene holds 19 hidden objects, the game counts on "
        "TotalHidObjCount 20"}},
      {"none",
       {},
       {"HiddenObjectSet on 'P': the scene holds 0 hidden objects, the game counts on "
        "TotalHidObjCount 20"}},
      {"an index twice", twice, {"HiddenObjectSet on 'P': hidden object Index 3 is used twice"}},
      {"an index beyond the flags",
       outside,
       {"HiddenObjectSet on 'P': hidden object Index 20 lies outside 0..19"}},
      {"a negative index and one too many",
       [] {
         // The extra index breaks two rules, 21 objects and one below 0, and the count is reported
         // before the index.
         std::vector<int> v = Whole();
         v.push_back(-1);
         return v;
       }(),
       {"HiddenObjectSet on 'P': the scene holds 21 hidden objects, the game counts on "
        "TotalHidObjCount 20",
        "HiddenObjectSet on 'P': hidden object Index -1 lies outside 0..19"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compares the whole list, so an extra message or another order fails too.
    EXPECT_EQ(HiddenObjectSet::Check(c.indices, "P"), c.problems);
  }
}

// Collected objects hide themselves when they wake; the holder wakes first and counts them too.
TEST(HiddenObjectSet, CountsCollectedOnesAndNamesBothNumbersWhenTheSceneFallsShort) {
  // The store is handed over as a raw pointer and has to outlive its use: it is set before the
  // first PlayerStats call and unset at the end, while it still exists.
  auto store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  // Must come before the scene loads, since H1 looks at its collected flag as it wakes.
  PlayerStats::OnHidObjCollected(1);
  {
    // The inner block destroys the engine and its objects while the preference store is still set.
    TestEngine engine;
    Log::ClearRing();
    ASSERT_TRUE(engine.LoadSceneFromJson(
        R"({"objects":[{"name":"Pickups","components":[{"type":"HiddenObjectSet"}],
      "children":[{"name":"H0","components":[{"type":"HiddenObject","Index":0}]},
                  {"name":"H1","components":[{"type":"HiddenObject","Index":1}]}]}]})",
        "pickups"));
    GameObject* holder = engine.Find("Pickups");
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(engine.Find("Pickups/H0"), nullptr);
    EXPECT_EQ(engine.Find("Pickups/H1"), nullptr);  // collected: hidden as it woke
    // Both children count although H1 is already hidden; otherwise each pickup the player
    // collected would make a complete scene look short.
    EXPECT_EQ(holder->GetComponent<HiddenObjectSet>()->count(), 2);
    EXPECT_TRUE(
        Log::Contains("HiddenObjectSet on 'Pickups': the scene holds 2 hidden objects, the game "
                      "counts on TotalHidObjCount 20"))
        << ::testing::PrintToString(Log::Recent(3));
  }
  Prefs::SetStore(nullptr);
}

}  // namespace
}  // namespace vigil::test
