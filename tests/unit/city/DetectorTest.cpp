// District activation: detectors switching their districts off at start, on and off with the
// moving detector volume, independently where they overlap; missions switching the population
// off and back on; the Mayor's detector list; the volume following its target; the dump keys.
#include "game/city/CityDump.h"
#include "game/city/DetectorFollower.h"
#include "game/city/DistrictDetector.h"
#include "unit/city/CityTestSupport.h"

namespace vigil::test {
namespace {

// Detector A covers x -10..10, B covers x 5..25 (they overlap on 5..10); each holds one
// populated district of two waypoints. The detector volume follows "Hero".
std::string Detector(const std::string& name, float x, const std::string& districts) {
  return R"({"name":")" + name + R"(","transform":{"position":[)" + std::to_string(x) +
         R"(,0,0]},"components":[{"type":"BoxCollider","isTrigger":true,"size":[20,10,20]},{"type":"DistrictDetector"}],"children":[)" +
         districts + "]}";
}

std::string TwoDetectors() {
  return Detector("A", 0, District("DA", "DistrictController", {{-2, 0, 0}, {2, 0, 0}}, ",\"_relativeSize\":1")) + "," +
         Detector("B", 15, District("DB", "DistrictController", {{-2, 0, 0}, {2, 0, 0}}, ",\"_relativeSize\":1"));
}

std::string HeroAndVolume(Vec3 hero) {
  return R"({"name":"Hero","transform":{"position":)" + Vec(hero) + R"(}},
    {"name":"Volume","tag":"Detector","layer":13,"components":[{"type":"Rigidbody","isKinematic":true},
      {"type":"SphereCollider","isTrigger":true,"radius":0.5},{"type":"DetectorFollower","Target":{"ref":"Hero"}}]})";
}

class DetectorTest : public CityTest {
 protected:
  void LoadCity(Vec3 hero = {100, 0, 0}, bool withMayor = true) {
    Load((withMayor ? MayorObject() + "," : std::string()) + TwoDetectors() + "," + HeroAndVolume(hero));
    Run(0.1f);
  }
  void HeroTo(float x) {
    Obj("Hero").transform().SetPosition({x, 0, 0});
    Run(0.1f);
  }
  GameObject& DistrictObj(const char* path) {
    GameObject* g = engine.Find(path);
    if (!g) {  // inactive objects are not found by path; look below the active detector
      GameObject& det = Obj(std::string(path).substr(0, 1));
      Transform* t = det.transform().Find(std::string(path).substr(2));
      EXPECT_NE(t, nullptr) << path;
      return t->gameObject();
    }
    return *g;
  }
  bool On(const char* path) { return DistrictObj(path).activeSelf(); }
  DistrictDetector& Det(const char* name) { return Get<DistrictDetector>(name); }
};

TEST_F(DetectorTest, DistrictsStartOffAndFollowTheVolumeInAndOut) {
  LoadCity();
  EXPECT_FALSE(On("A/DA"));
  EXPECT_FALSE(On("B/DB"));
  EXPECT_TRUE(Det("A").disabled());
  auto& da = *DistrictObj("A/DA").GetComponent<DistrictController>();
  EXPECT_TRUE(da.EntityList.empty());  // the start step waits for the first switch-on

  HeroTo(-5);
  EXPECT_TRUE(On("A/DA"));
  EXPECT_FALSE(On("B/DB"));
  ASSERT_EQ(da.EntityList.size(), 2u);
  auto entities = Entities(da);

  HeroTo(-50);
  EXPECT_FALSE(On("A/DA"));
  for (auto* e : entities) EXPECT_FALSE(e->gameObject().activeSelf());

  HeroTo(-5);
  EXPECT_TRUE(On("A/DA"));
  for (auto* e : entities) EXPECT_TRUE(e->gameObject().activeSelf());
  EXPECT_EQ(Entities(da), entities);  // the same population, not a second start
}

TEST_F(DetectorTest, OverlappingDetectorsSwitchIndependently) {
  LoadCity({7, 0, 0});
  EXPECT_TRUE(On("A/DA"));
  EXPECT_TRUE(On("B/DB"));
  HeroTo(20);  // left A, still inside B
  EXPECT_FALSE(On("A/DA"));
  EXPECT_TRUE(On("B/DB"));
  HeroTo(7);
  EXPECT_TRUE(On("A/DA"));
  EXPECT_TRUE(On("B/DB"));
}

TEST_F(DetectorTest, MissionBegunInAAndEndedInBBringsBackAOnly) {
  LoadCity({-5, 0, 0});
  ASSERT_TRUE(On("A/DA"));
  Get<Mayor>("Mayor").OnMisson(true);
  EXPECT_FALSE(On("A/DA"));
  EXPECT_FALSE(Det("A").disabled());  // the detector itself stays on
  EXPECT_TRUE(Det("B").isMission());

  HeroTo(20);  // the volume is ignored during a mission
  EXPECT_FALSE(On("A/DA"));
  EXPECT_FALSE(On("B/DB"));

  Get<Mayor>("Mayor").OnMisson(false);
  EXPECT_TRUE(On("A/DA"));  // back on although the hero is elsewhere
  EXPECT_FALSE(On("B/DB"));

  HeroTo(50);
  HeroTo(20);
  EXPECT_TRUE(On("B/DB"));
}

TEST_F(DetectorTest, WithoutAMayorDetectorsStillFollowTheVolume) {
  LoadCity({100, 0, 0}, false);
  EXPECT_TRUE(Log::Contains("info: No mayor instance!"));
  HeroTo(20);
  EXPECT_TRUE(On("B/DB"));
}

TEST_F(DetectorTest, EachDetectorIsListedOnceInOrder) {
  LoadCity();
  auto& mayor = Get<Mayor>("Mayor");
  ASSERT_EQ(mayor.districtDetectors().size(), 2u);
  mayor.AddDistrictDetector(&Det("A"));
  ASSERT_EQ(mayor.districtDetectors().size(), 2u);
  EXPECT_EQ(mayor.districtDetectors()[0].get(), &Det("A"));
  EXPECT_EQ(mayor.districtDetectors()[1].get(), &Det("B"));
}

TEST_F(DetectorTest, NonDistrictChildIsLoggedAndTheOthersStillSwitch) {
  Load(MayorObject() + "," +
       Detector("A", 0, R"({"name":"Lamp"},)" + District("DA", "TrafficDistrict", {{0, 0, 0}})) + "," +
       HeroAndVolume({100, 0, 0}));
  EXPECT_TRUE(Log::Contains("District detector child must be a district: A/Lamp"));
  EXPECT_TRUE(Obj("A/Lamp").activeSelf());
  HeroTo(0);
  EXPECT_TRUE(On("A/DA"));
}

TEST_F(DetectorTest, VolumeFollowsItsTargetAndStaysWhenTheTargetIsGone) {
  LoadCity({3, 4, 5});
  EXPECT_EQ(Obj("Volume").transform().position(), Vec3(3, 4, 5));
  Obj("Hero").transform().SetPosition({-1, 0, 2});
  engine.Frame(0.02f);
  EXPECT_EQ(Obj("Volume").transform().position(), Vec3(-1, 0, 2));
  engine.Destroy(&Obj("Hero"));
  Run(0.1f);
  EXPECT_EQ(Obj("Volume").transform().position(), Vec3(-1, 0, 2));
}

TEST_F(DetectorTest, DumpCountsActiveDistrictsWalkersThugsAndCars) {
  Load(MayorObject() + "," +
       Detector("A", 0, District("DA", "DistrictController", {{-3, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {3, 0, 0}}, ",\"_relativeSize\":1") +
                            "," + District("TA", "TrafficDistrict", {{-4, 0, 4}, {4, 0, 4}})) +
       "," + HeroAndVolume({100, 0, 0}));
  Run(0.1f);
  EXPECT_EQ(CityDump(engine), (nlohmann::json{{"activeDistricts", 0}, {"walkers", 0}, {"thugs", 0}, {"cars", 0},
                                              {"carsMoving", 0}, {"nearestThug", nullptr}}));
  HeroTo(0);
  nlohmann::json dump = CityDump(engine);
  EXPECT_EQ(dump["activeDistricts"], 2);
  EXPECT_EQ(dump["walkers"], 4);
  EXPECT_EQ(dump["cars"], 2);
  int thugs = 0;
  for (auto* e : Entities(*DistrictObj("A/DA").GetComponent<DistrictController>())) thugs += e->gameObject().name() == "Thug";
  EXPECT_EQ(dump["thugs"], thugs);
}

}  // namespace
}  // namespace vigil::test
