// Traffic: one car per lane waypoint driven by its navigation agent, halted by fights (also
// when it reaches a waypoint or is first spawned during one), resumed when the fight ends, and
// cars whose agent is disabled or off the mesh only recording their destination.
#include "game/city/DistrictDetector.h"
#include "game/city/TrafficAgent.h"
#include "game/city/TrafficDistrict.h"
#include "platform/nav/NavArea.h"
#include "platform/nav/NavMeshAgent.h"
#include "unit/city/CityTestSupport.h"

namespace vigil::test {
namespace {

// A 60 x 60 road slab with its top at y = 0.
const char* kRoad =
    R"({"name":"Road","static":true,"layer":11,"transform":{"position":[0,-0.5,0]},
        "components":[{"type":"BoxCollider","size":[60,1,60]},{"type":"NavMeshModifier","area":5}]})";

// agentFields is pasted straight after the agent's last field, so it must be empty or begin with a
// comma, as in ,"enabled":false. The area mask 32 is 1 << 5, which admits the area 5 that the road
// slab carries.
std::string CarTemplate(const std::string& agentFields = "") {
  return R"({"name":"Car","components":[{"type":"NavMeshAgent","areaMask":32,"speed":6,"acceleration":20)" + agentFields +
         R"(},{"type":"Rigidbody","isKinematic":true},{"type":"SphereCollider","radius":0.5},{"type":"TrafficAgent"}]})";
}

// Three lane waypoints on the road.
const std::vector<Vec3> kLane = {{-15, 0, -15}, {15, 0, -15}, {15, 0, 15}};

class TrafficTest : public CityTest {
 protected:
  void SetUp() override {
    CityTest::SetUp();
    // The JSON above spells these numbers out, so a changed constant has to stop the build here
    // instead of leaving the cars without a usable mesh.
    static_assert(NavArea::Road == 5 && NavArea::CarMask == 32, "fixture assumes these values");
  }
  // Registers the car under the template name "car", loads the road, the fight manager, the mayor
  // and the district, then runs one frame. The tests read the cars right after this call, so
  // spawning has to be finished within that frame.
  void LoadTraffic(const std::string& car, const std::string& district) {
    AddTemplate("car", car);
    Load(std::string(kRoad) + R"(,{"name":"Fights","components":[{"type":"TestFightManager"}]},)" + MayorObject() +
         "," + district);
    engine.Frame(0.02f);
  }
  // The pointers belong to the loaded scene, so fetch them again after another LoadTraffic.
  std::vector<TrafficAgent*> Cars(const char* path) { return Entities<TrafficAgent>(Get<TrafficDistrict>(path)); }
  TestFightManager& Fights() { return Get<TestFightManager>("Fights"); }
};

TEST_F(TrafficTest, OneCarPerWaypointDrivingToTheNextNeverReplenished) {
  LoadTraffic(CarTemplate(), District("T", "TrafficDistrict", kLane));
  auto cars = Cars("T");
  ASSERT_EQ(cars.size(), 3u);
  for (size_t i = 0; i < cars.size(); ++i) {
    SCOPED_TRACE(i);
    NavMeshAgent* agent = cars[i]->navAgent();
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(cars[i]->waypointTag(), "TrafficWaypoint");
    // The modulo closes the lane into a loop: car 0 heads for W1, car 1 for W2 and car 2 back to
    // W0.
    EXPECT_EQ(cars[i]->CurrentDestination.get(), &Get<DistrictWaypoint>("T/W" + std::to_string((i + 1) % 3)));
    EXPECT_EQ(agent->destination(), kLane[(i + 1) % 3]);
    EXPECT_FALSE(agent->isStopped());
  }
  const Vec3 start = cars[0]->transform().position();
  Run(2);
  EXPECT_GT(glm::distance(cars[0]->transform().position(), start), 3.0f);
  // The loop is about 102 units long (30 + 30 + 42.4) and the speed is 6, so the cars pass
  // waypoints in this time. The count must neither grow nor shrink on the way.
  Run(20, 0.1f);
  EXPECT_EQ(Get<TrafficDistrict>("T").EntityList.size(), 3u);
}

TEST_F(TrafficTest, CarReachingItsWaypointDuringAFightIsSentOnAndHalted) {
  LoadTraffic(CarTemplate(), District("T", "TrafficDistrict", kLane));
  auto cars = Cars("T");
  ASSERT_EQ(cars.size(), 3u);
  Fights().SetFight(true);
  for (auto* car : cars) EXPECT_TRUE(car->navAgent()->isStopped());

  TrafficAgent* car = cars[0];
  // A halted car cannot drive to W1, so it is placed there. Arrival must still pick the next
  // waypoint without clearing the halt.
  car->transform().SetPosition(kLane[1]);  // arrives at W1
  Run(0.1f);
  EXPECT_EQ(car->CurrentDestination.get(), &Get<DistrictWaypoint>("T/W2"));
  EXPECT_EQ(car->navAgent()->destination(), kLane[2]);
  EXPECT_TRUE(car->navAgent()->isStopped());
  const Vec3 held = car->transform().position();
  Run(1);
  EXPECT_LT(glm::distance(car->transform().position(), held), 0.2f);

  Fights().SetFight(false);
  for (auto* c : cars) EXPECT_FALSE(c->navAgent()->isStopped());
  Run(1);
  // With acceleration 20 the car reaches speed 6 after 0.3 s and 0.9 units, and could cover about
  // 5 units in the second, so 2 leaves room for turning.
  EXPECT_GT(glm::distance(car->transform().position(), held), 2.0f);
}

TEST_F(TrafficTest, DistrictFirstSwitchedOnDuringAFightSpawnsHaltedCars) {
  LoadTraffic(CarTemplate(),
              R"({"name":"Det","components":[{"type":"BoxCollider","isTrigger":true,"size":[60,10,60]},{"type":"DistrictDetector"}],"children":[)" +
                  District("T", "TrafficDistrict", kLane) + R"(]},
                {"name":"Volume","tag":"Detector","layer":13,"transform":{"position":[0,0,100]},
                 "components":[{"type":"Rigidbody","isKinematic":true},{"type":"SphereCollider","isTrigger":true,"radius":0.5}]})");
  // The volume waits at z = 100 while the detector's box ends at z = 30, so the fight begins
  // before the district is switched on. Cars spawned afterwards have missed the start and must
  // still come up halted.
  Fights().SetFight(true);
  Obj("Volume").transform().SetPosition({0, 0, 0});
  Run(0.1f);
  auto cars = Cars("T");
  ASSERT_EQ(cars.size(), 3u);
  std::vector<Vec3> starts;
  for (auto* car : cars) {
    EXPECT_TRUE(car->navAgent()->isStopped());
    starts.push_back(car->transform().position());
  }
  Run(1);
  for (size_t i = 0; i < cars.size(); ++i) EXPECT_LT(glm::distance(cars[i]->transform().position(), starts[i]), 0.2f);
}

struct RecordOnlyCase {
  const char* name;
  std::string agentFields;  // on the car's agent component
  std::string where;        // the district's transform
};

TEST_F(TrafficTest, CarWithADisabledOrOffMeshAgentOnlyRecordsItsDestination) {
  for (const RecordOnlyCase& c :
       {RecordOnlyCase{"disabled agent", R"(,"enabled":false)", ""},
        RecordOnlyCase{"off the mesh", "", R"("transform":{"position":[500,40,0]},)"}}) {
    SCOPED_TRACE(c.name);
    std::string district = District("T", "TrafficDistrict", kLane);
    // The text goes in right after the district's opening brace, ahead of its other keys, so a
    // non-empty value must end with a comma.
    district.insert(district.find('{') + 1, c.where);
    LoadTraffic(CarTemplate(c.agentFields), district);
    auto cars = Cars("T");
    ASSERT_EQ(cars.size(), 3u);
    TrafficAgent* car = cars[0];
    EXPECT_EQ(car->CurrentDestination.get(), &Get<DistrictWaypoint>("T/W1"));
    EXPECT_FALSE(car->navAgent()->hasPath());
    const Vec3 start = car->transform().position();
    // A fight's end normally sends cars off again. Here the pair must leave the car exactly where
    // it was, hence the strict comparison of positions below.
    Fights().SetFight(true);
    Fights().SetFight(false);
    Run(1);
    EXPECT_EQ(car->transform().position(), start);
  }
}

}  // namespace
}  // namespace vigil::test
