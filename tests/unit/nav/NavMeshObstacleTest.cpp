// Walkers steer round an obstacle (the hero) standing on their sidewalk, and never move it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "support/TestEngine.h"
#include "unit/nav/StreetBlock.h"

namespace vigil::test {
namespace {

// Height is dropped, so a hero at y 8.15 still counts as gap 0 when the walker is right beneath
// him.
float Flat(Vec3 a, Vec3 b) { return glm::distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z)); }

TEST(NavMeshObstacle, WalkersPassRoundItAndLeaveItWhereItStands) {
  struct Case {
    const char* what;
    bool obstacle;
    float heroHeight;  // above the sidewalk
    // With radii 0.3 and 0.4 the two touch at 0.7; a bound of 0.6 allows 0.1 of overlap.
    float minGap;      // closest the walker may come, flat distance
    float maxGap;      // ... and must come (shows the walker's line runs through the hero)
  };
  const Case cases[] = {
      {"no obstacle: the walker walks through him", false, 0, 0, 0.2f},
      {"standing on the sidewalk: walked round", true, 0, 0.6f, 10},
      {"flying overhead: out of the crowd", true, 8, 0, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEngine engine;
    const Vec3 hero(0, 0.15f + c.heroHeight, -7.5f);
    char heroJson[256];
    // Without an obstacle the last %s is empty, leaving "components":[] and a hero that is only a
    // transform.
    std::snprintf(heroJson, sizeof heroJson,
                  R"({"name":"Hero","transform":{"position":[%g,%g,%g]},"components":[%s]})", hero.x, hero.y,
                  hero.z, c.obstacle ? R"({"type":"NavMeshObstacle","radius":0.4})" : "");
    ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[)" + StreetBlock() + "," + heroJson + "," +
                                             Agent("Walker", {6, 0.15f, -7.5f}, R"(,"areaMask":24,"radius":0.3,"speed":1.4)") +
                                             "]}",
                                         "block"));
    auto& walker = *engine.Find("Walker")->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(walker.SetDestination({-6, 0.15f, -7.5f}));
    float closest = 1e9f;
    // 600 frames are 12 s, up to 16.8 units at speed 1.4 for the 11.5 needed, which leaves time
    // for the detour. A frame covers at most about 0.028 at that speed, so sampling once per frame
    // cannot step over a 0.2 gap.
    for (int i = 0; i < 600 && walker.transform().position().x > -5.5f; ++i) {
      engine.Frame(0.02f);
      closest = std::min(closest, Flat(walker.transform().position(), hero));
    }
    // The loop also ends on time out, so a walker stuck behind the hero fails here.
    EXPECT_LT(walker.transform().position().x, -5.5f) << "the walker gets past";
    EXPECT_GE(closest, c.minGap);
    EXPECT_LE(closest, c.maxGap);
    EXPECT_EQ(engine.Find("Hero")->transform().position(), hero) << "the crowd never moves the obstacle";
    // Null in the first case, which has no obstacle to ask.
    if (auto* o = engine.Find("Hero")->GetComponent<NavMeshObstacle>()) {
      EXPECT_EQ(o->inCrowd(), c.heroHeight == 0);
    }
  }
}

}  // namespace
}  // namespace vigil::test
