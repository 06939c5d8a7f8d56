// The generated city (gen/city in the build's generated assets) as the game loads it: a clean load,
// the street grid's districts and detectors wired as the game expects, the waterfront's water
// tagged, and a navigation mesh with sidewalks, crossings and roads that walkers and cars use.
#include <gtest/gtest.h>

#include <set>

#include "game/city/DistrictController.h"
#include "game/city/DistrictDetector.h"
#include "game/city/DistrictWaypoint.h"
#include "game/city/TrafficDistrict.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavArea.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

// One test: loading the whole city is the expensive part (each test runs in its own process).
class GeneratedCityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared before loading, so that the log checks in the helpers see only what this load and
    // the steps after it wrote.
    Log::ClearRing();
    ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[{"template":"gen/city/city.json"}]})", "city"))
        << "gen/city/city.json did not load (is the citygen_run target built?)";
  }
  // The three helpers share one loaded city and run in this order. This one must come first, as it
  // expects the districts as loaded, before the next one wakes them.
  void LoadsWithoutErrorsAndEveryDistrictStartsOff();
  void DistrictLoopsAreWholeAndWaypointsSitOnTheirAreas();
  void WaterIsTaggedAndSolidThingsAreStaticColliders();

  TestEngine engine{VIGIL_ASSETS_DIR};
};

// A failed ASSERT inside a helper ends only that helper, so the remaining ones still run and
// report. The traces name the part a failure came from.
TEST_F(GeneratedCityTest, IsWiredAsTheGameExpects) {
  {
    SCOPED_TRACE("load and districts");
    LoadsWithoutErrorsAndEveryDistrictStartsOff();
  }
  {
    SCOPED_TRACE("waypoints on the navigation mesh");
    DistrictLoopsAreWholeAndWaypointsSitOnTheirAreas();
  }
  {
    SCOPED_TRACE("colliders");
    WaterIsTaggedAndSolidThingsAreStaticColliders();
  }
}

void GeneratedCityTest::LoadsWithoutErrorsAndEveryDistrictStartsOff() {
  // Position 0 makes rfind a test for the prefix, so a line that mentions "error:" further in does
  // not fail. Only the latest 50 lines are looked at.
  for (const std::string& line : Log::Recent(50)) EXPECT_EQ(line.rfind("error:", 0), std::string::npos) << line;
  auto detectors = engine.FindObjectsOfType<DistrictDetector>();
  EXPECT_GE(detectors.size(), 9u);
  // The argument includes inactive objects. Without it the search would pass over the districts,
  // which are all expected to be off here.
  auto districts = engine.FindObjectsOfType<BaseDistrict>(true);
  int walkers = 0, traffic = 0;
  for (BaseDistrict* d : districts) {
    EXPECT_FALSE(d->gameObject().activeSelf()) << d->gameObject().Path();
    // A detector switches its direct children, so a district placed anywhere else would never be
    // turned on by the moving volume.
    EXPECT_NE(d->gameObject().transform().parent()->gameObject().GetComponent<DistrictDetector>(), nullptr);
    if (auto* c = dynamic_cast<DistrictController*>(d)) {
      ++walkers;
      // At five entities per unit, sizes 1 to 3 mean between 5 and 15 walkers in a district.
      EXPECT_GE(c->relativeSize(), 1);
      EXPECT_LE(c->relativeSize(), 3);
    }
    traffic += dynamic_cast<TrafficDistrict*>(d) != nullptr;
  }
  EXPECT_GE(walkers, 36);
  EXPECT_GE(traffic, 9);
}

void GeneratedCityTest::DistrictLoopsAreWholeAndWaypointsSitOnTheirAreas() {
  Navigation& nav = Navigation::Get();
  // The mesh has to be built before AreaAt can answer, and without one every waypoint below would
  // fail for the same reason, hence the ASSERT.
  nav.Rebuild();
  ASSERT_TRUE(nav.hasMesh());
  for (BaseDistrict* d : engine.FindObjectsOfType<BaseDistrict>(true)) {
    SCOPED_TRACE(d->gameObject().Path());
    d->gameObject().SetActive(true);  // wakes it: numbering and registration
    ASSERT_GE(d->Waypoints.size(), 4u);
    // Repeated indices collapse in the set, so its size equals the number of waypoints only when
    // all differ. If one of five kept the initial 0 beside the real W0, the set would hold 4.
    std::set<int> indices;
    const bool cars = dynamic_cast<TrafficDistrict*>(d) != nullptr;
    for (auto& w : d->Waypoints) {
      indices.insert(w->Index());
      EXPECT_EQ(w->gameObject().tag(), cars ? "TrafficWaypoint" : "Waypoint");
      const int area = nav.AreaAt(w->Position());
      if (cars) {
        EXPECT_EQ(area, NavArea::Road) << w->gameObject().Path();
      } else {
        EXPECT_TRUE(area == NavArea::Sidewalk || area == NavArea::Crossing) << w->gameObject().Path() << " area " << area;
      }
    }
    EXPECT_EQ(indices.size(), d->Waypoints.size());
    // Off again before the next one, so only one district is awake at a time. No frame is run in
    // between, so the start step does not spawn anybody.
    d->gameObject().SetActive(false);
  }
  // These two words are common to the faults logged for a detector's child that is no district, a
  // district's child that is no waypoint and a waypoint outside a district.
  EXPECT_FALSE(Log::Contains("must be"));
}

void GeneratedCityTest::WaterIsTaggedAndSolidThingsAreStaticColliders() {
  auto water = engine.FindGameObjectsWithTag("Water");
  ASSERT_FALSE(water.empty());
  for (GameObject* w : water) EXPECT_NE(w->GetComponent<Collider>(), nullptr);
  int lights = 0;
  for (Light* l : engine.FindObjectsOfType<Light>()) lights += l->lightType == Light::Type::Point;
  EXPECT_GE(lights, 100);
  for (BoxCollider* c : engine.FindObjectsOfType<BoxCollider>()) {
    // Triggers are volumes such as the detectors' boxes and block nothing, so the rule applies
    // only to solid boxes.
    if (c->isTrigger()) continue;
    EXPECT_TRUE(c->gameObject().isStatic()) << c->gameObject().Path();
  }
  GameObject* road = engine.Find("City/Streets/Road");
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->layer(), 11);
}

}  // namespace
}  // namespace vigil::test
