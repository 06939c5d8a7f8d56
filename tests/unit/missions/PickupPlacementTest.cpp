// The pickups the city generator places, as the game loads them: 20 hidden objects with the
// indices 0..19 once each, half of them up on roofs, and the aid kits; every one lies on the
// surface open to the sky above it (not buried in a building, not floating), so the hero can
// reach it on foot or in flight.
#include <gtest/gtest.h>

#include <set>

#include "game/hero/PlayerStats.h"
#include "game/missions/Aid.h"
#include "game/missions/HiddenObject.h"
#include "game/missions/HiddenObjectSet.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

TEST(PickupPlacement, HiddenObjectsAndAidKitsLieOnOpenSurfacesWithTheirOwnIndices) {
  auto store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  {
    test::TestEngine engine(VIGIL_ASSETS_DIR);
    Log::ClearRing();
    ASSERT_TRUE(engine.LoadSceneFromJson(
        R"({"objects":[{"template":"gen/city/city.json"},{"template":"gen/city/pickups.json"}]})", "city"))
        << ::testing::PrintToString(Log::Recent(3));
    engine.Frame(0.02f);
    // The holder found the number the game's collection expects, and nothing wrong with it.
    const auto holders = engine.FindObjectsOfType<HiddenObjectSet>();
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0]->count(), PlayerStats::TotalHidObjCount);
    EXPECT_FALSE(Log::Contains("HiddenObjectSet on")) << ::testing::PrintToString(Log::Recent(3));

    std::vector<Transform*> spots;
    std::set<int> indices;
    int onRoofs = 0;
    for (HiddenObject* h : engine.FindObjectsOfType<HiddenObject>()) {
      indices.insert(h->Index);
      spots.push_back(&h->transform());
      onRoofs += h->transform().position().y > 5;
    }
    EXPECT_EQ(spots.size(), 20u);
    ASSERT_EQ(indices.size(), 20u);
    EXPECT_EQ(*indices.begin(), 0);
    EXPECT_EQ(*indices.rbegin(), 19);
    EXPECT_GE(onRoofs, 5);
    const auto aids = engine.FindObjectsOfType<Aid>();
    EXPECT_GE(aids.size(), 1u);
    for (Aid* a : aids) spots.push_back(&a->transform());

    const uint32_t solid = ~((1u << 13) | (1u << 14) | (1u << 15));  // not detectors, pickups, triggers
    for (Transform* t : spots) {
      const Vec3 p = t->position();
      SCOPED_TRACE(t->gameObject().name());
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast({p.x, 400, p.z}, {0, -1, 0}, hit, 1000, solid, QueryTriggers::Ignore));
      EXPECT_NEAR(hit.point.y, p.y, 0.05f) << "first surface under the sky at " << p.x << ", " << p.z;
    }
  }
  Prefs::SetStore(nullptr);
}

}  // namespace
}  // namespace vigil::test
