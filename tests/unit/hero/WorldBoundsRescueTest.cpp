// The hero out of the world is put back on a street: below it, beyond its sides, beyond a box
// given in scene data; inside the world he is left alone; without streets he lands at the edge.
#include <gtest/gtest.h>

#include <string>

#include "game/hero/WorldBoundsRescue.h"
#include "platform/core/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneFixture.h"
#include "unit/nav/StreetBlock.h"

namespace vigil::test {
namespace {

// A body shaped like the hero's: feet at the object's origin, rotation frozen.
std::string Hero(const std::string& rescueFields) {
  return R"({"name":"Hero","transform":{"position":[7.5,0.15,-7.5]},"components":[
      {"type":"Rigidbody","mass":70,"constraints":112},
      {"type":"CapsuleCollider","center":[0,0.9,0],"radius":0.3,"height":1.8},
      {"type":"WorldBoundsRescue")" +
         rescueFields + "}]}";
}

class WorldBoundsRescueTest : public SceneFixture {
 protected:
  // The street block (road plate 40 x 40 at height 0 to -1, building 10 high) as the world.
  void LoadBlock(const std::string& rescueFields = R"(,"World":{"ref":"City"})") {
    Load(R"({"name":"City","children":[)" + StreetBlock() + "]}," + Hero(rescueFields));
    Run(0.1f);
  }
  // As the scripts' teleport does: there, at rest; then a second of frames.
  void TeleportAndSettle(const Vec3& p) {
    Obj("Hero").transform().SetPosition(p);
    Get<Rigidbody>("Hero").SetVelocity(Vec3(0));
    Run(1);
  }
  Vec3 Feet() { return Obj("Hero").transform().position(); }
  WorldBoundsRescue& Rescue() { return Get<WorldBoundsRescue>("Hero"); }
};

TEST_F(WorldBoundsRescueTest, OutOfTheWorldHeStandsOnAStreetAgain) {
  struct Case {
    const char* what;
    Vec3 to;
    std::string fields = R"(,"World":{"ref":"City"})";
  };
  const Case cases[] = {
      {"below the world, under the building", {0, -30, 0}},
      {"far beyond the east side, in the air", {60, 8, 3}},
      {"beyond a corner and below", {-80, -30, 90}},
      {"just past the margin of the south side", {0, 2, -25.5f}},
      {"beyond a box given in scene data",
       {17, 1, 0},
       R"(,"World":{"ref":"City"},"BoundsMin":[-10,-1,-10],"BoundsMax":[10,5,10])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadBlock(c.fields);
    TeleportAndSettle(c.to);
    EXPECT_EQ(Rescue().rescueCount(), 1);
    const Vec3 p = Feet();
    const int area = Navigation::Get().AreaAt(p);
    EXPECT_TRUE(area == NavArea::Sidewalk || area == NavArea::Crossing || area == NavArea::Road)
        << "area " << area << " at " << p.x << ", " << p.y << ", " << p.z;
    EXPECT_GT(p.y, -0.05f);
    EXPECT_LT(p.y, 0.3f);
    Vec3 lo, hi;
    ASSERT_TRUE(Rescue().GetBounds(lo, hi));
    EXPECT_TRUE(p.x > lo.x && p.x < hi.x && p.z > lo.z && p.z < hi.z);
    EXPECT_LT(glm::length(Get<Rigidbody>("Hero").velocity()), 0.5f) << "not at rest";
  }
}

TEST_F(WorldBoundsRescueTest, InsideTheWorldAndOpenSkyAboveItHeIsLeftAlone) {
  LoadBlock();
  Vec3 lo, hi;
  ASSERT_TRUE(Rescue().GetBounds(lo, hi));
  EXPECT_NEAR(lo.x, -20, 0.01f);  // measured from the road plate and the building
  EXPECT_NEAR(hi.y, 10, 0.01f);
  // High above the roof (over the top of the box) and just inside the side margin.
  TeleportAndSettle({0, 40, 0});
  EXPECT_EQ(Rescue().rescueCount(), 0);
  EXPECT_LT(Feet().y, 40);  // falling freely
  TeleportAndSettle({24, 0.2f, 0});
  EXPECT_EQ(Rescue().rescueCount(), 0);
}

TEST_F(WorldBoundsRescueTest, WithoutStreetsHeLandsAtTheEdgeAndWithoutAWorldNothingHappens) {
  // A plain floor that is not navigation geometry: no mesh, so the nearest point of the box.
  Load(R"({"name":"City","children":[{"name":"Floor","transform":{"position":[0,-0.5,0]},
           "components":[{"type":"BoxCollider","size":[40,1,40]}]}]},)" +
       Hero(R"(,"World":{"ref":"City"})"));
  TeleportAndSettle({50, 5, 3});
  EXPECT_EQ(Rescue().rescueCount(), 1);
  EXPECT_NEAR(Feet().x, 19, 0.01f);
  EXPECT_NEAR(Feet().z, 3, 0.01f);
  EXPECT_NEAR(Feet().y, 0, 0.05f);

  Log::ClearRing();
  Load(Hero(""));
  TeleportAndSettle({0, -100, 0});
  EXPECT_TRUE(Log::Contains("WorldBoundsRescue on 'Hero': neither bounds nor a World"))
      << "no error logged";
  EXPECT_EQ(Rescue().rescueCount(), 0);
}

// The city's edge, 5 inside the 40-wide world here (x = 15): flying out at 10 units a second the
// hero is stopped and pushed back before he is anywhere near the void, and never rescued.
TEST_F(WorldBoundsRescueTest, FlightPastTheCitysEdgeIsTurnedBack) {
  LoadBlock(R"(,"World":{"ref":"City"},"EdgeMin":[-15,0,-15],"EdgeMax":[15,0,15])");
  Rigidbody& body = Get<Rigidbody>("Hero");
  body.SetUseGravity(false);
  Obj("Hero").transform().SetPosition({14, 6, 0});
  EXPECT_FALSE(Rescue().IsPastEdge({14, 6, 0}));
  EXPECT_TRUE(Rescue().IsPastEdge({15.5f, 6, 0}));
  float furthest = 0;
  for (int i = 0; i < 100; ++i) {
    // The player holds the stick outwards all the while.
    body.AddForce(Vec3(1, 0, 0) * 400.f);
    if (i == 0) body.SetVelocity({10, 0, 0});
    Run(0.02f);
    furthest = std::max(furthest, Feet().x);
  }
  EXPECT_LT(furthest, 17.5f) << "turned back within a couple of units";
  EXPECT_LT(Feet().x, 16.5f);
  EXPECT_EQ(Rescue().rescueCount(), 0);
}

}  // namespace
}  // namespace vigil::test
