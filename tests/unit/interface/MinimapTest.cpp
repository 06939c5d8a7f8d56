// The minimap and the small HUD indicators: icons placed by the world-to-map projection at the
// map's corners and centre and turned with their objects, registration and removal, faults in
// the scene data logged while the map goes on, the status arrow's clamped travel, the aim
// button's toggle and the floating label's rise and end.
#include <gtest/gtest.h>

#include <cmath>

#include "game/interface/ArrowIndicator.h"
#include "game/interface/Fire.h"
#include "game/interface/MapItem.h"
#include "game/interface/MinimapDump.h"
#include "game/interface/MinimapScript.h"
#include "platform/core/Engine.h"
#include "support/TestEngine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "unit/hero/HeroFixture.h"

namespace vigil::test {
namespace {

// A 400 x 200 map picture over a world box 100 wide (x) and 50 deep (z); `items` are the
// tracked objects.
std::string MapScene(const std::string& items, const std::string& mapFields = R"("MapImage":{"ref":"HUD/Map"},"WorldMesh":{"ref":"World"})") {
  return R"({"objects":[
    {"name":"World","transform":{"scale":[100,1,50]},"components":[{"type":"MeshRenderer","mesh":"Box"}]},
    {"name":"HUD","components":[{"type":"Canvas"},{"type":"MinimapScript",)" + mapFields + R"(}],"children":[
      {"name":"Map","components":[{"type":"RectTransform","anchorMin":[1,1],"anchorMax":[1,1],"sizeDelta":[400,200]},
                                  {"type":"Image"}]}]})" +
         items + "]}";
}

std::string Tracked(const std::string& name, const std::string& icon = R"({"template":"templates/ui/map_money.json"})") {
  return R"(,{"name":")" + name + R"(","components":[{"type":"MapItem","_uiPrefab":)" + icon + "}]}";
}

class MinimapTest : public ::testing::Test {
 protected:
  void Load(const std::string& scene) {
    ASSERT_TRUE(engine.LoadSceneFromJson(scene, "map")) << ::testing::PrintToString(Log::Recent(3));
    engine.Frame(0.02f);
  }
  GameObject& Obj(const std::string& path) {
    GameObject* g = engine.Find(path);
    EXPECT_NE(g, nullptr) << path;
    return *g;
  }
  RectTransform* Icon(const std::string& name) { return Obj(name).GetComponent<MapItem>()->UiTrns(); }
  size_t IconsOnMap() { return Obj("HUD/Map").transform().children().size(); }

  TestEngine engine{VIGIL_ASSETS_DIR};
};

float Turn(float degrees) { return std::fmod(std::fmod(degrees, 360.f) + 360.f, 360.f); }

TEST_F(MinimapTest, IconsSitAtTheProjectedPlaceAndTurnWithTheirObject) {
  Load(MapScene(Tracked("Walker")));
  ASSERT_EQ(MinimapScript::Instance->mapSize(), Vec2(400, 200));
  ASSERT_EQ(MinimapScript::Instance->worldSize(), Vec2(100, 50));
  struct Case {
    Vec3 world;
    float yaw;
    Vec2 icon;
    float turn;  // the icon's angle about the screen axis, 0..360
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, {0, 0}, 270},             // the origin: the icons' anchor, heading north points up
      {{100, 7, 50}, 90, {400, 200}, 180},     // one world box right and up; height ignored
      {{-100, 0, -50}, 180, {-400, -200}, 90}, // and the opposite corner
      {{50, 0, -25}, -90, {200, -100}, 0},
      {{-150, 0, 75}, 45, {-600, 300}, 225},   // beyond the picture: not clamped
  };
  GameObject& walker = Obj("Walker");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.world));
    walker.transform().SetPosition(c.world);
    walker.transform().SetEulerAngles({0, c.yaw, 0});
    engine.Frame(0.02f);
    RectTransform* icon = Icon("Walker");
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(icon->anchoredPosition.x, c.icon.x, 1e-3);
    EXPECT_NEAR(icon->anchoredPosition.y, c.icon.y, 1e-3);
    EXPECT_NEAR(Turn(icon->transform().localEulerAngles().z), c.turn, 1e-2);
  }
  const auto dump = MinimapDump();
  ASSERT_EQ(dump["items"].size(), 1u);
  EXPECT_EQ(dump["items"][0]["name"], "Walker");
}

// The hero's icon never leaves the picture: beyond the mapped area it waits on the edge nearest
// to him. (The 400 x 200 picture hangs at its top-right corner; map_hero's anchor is at (0.5,
// 0.566) of it and the icon 42 wide.)
TEST_F(MinimapTest, AKeptInsideIconStaysOnThePictureEdge) {
  Load(MapScene(Tracked("Hero", R"({"template":"templates/ui/map_hero.json"}, "_keepInside": true)")));
  GameObject& hero = Obj("Hero");
  struct Case {
    Vec3 world;
    Vec2 icon;
  };
  const float top = (1 - 0.56579f) * 200 - 21, bottom = -0.56579f * 200 + 21;
  const Case cases[] = {
      {{10, 0, 5}, {40, 20}},           // on the map: where the projection puts it
      {{300, 0, 0}, {179, 0}},          // far east: on the right edge
      {{-300, 0, 400}, {-179, top}},    // far north-west: the corner
      {{0, 0, -400}, {0, bottom}},      // far south
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.world));
    hero.transform().SetPosition(c.world);
    engine.Frame(0.02f);
    EXPECT_NEAR(Icon("Hero")->anchoredPosition.x, c.icon.x, 1e-2);
    EXPECT_NEAR(Icon("Hero")->anchoredPosition.y, c.icon.y, 1e-2);
  }
}

TEST_F(MinimapTest, ItemsAreListedOnceAndLeaveTheMapWhenDisabled) {
  Load(MapScene(Tracked("A") + Tracked("B")));
  MinimapScript& map = *MinimapScript::Instance;
  MapItem* a = Obj("A").GetComponent<MapItem>();
  map.RegisterMapItem(a);
  ASSERT_EQ(map.items().size(), 2u);
  EXPECT_EQ(IconsOnMap(), 2u);

  Obj("A").SetActive(false);
  engine.Frame(0.02f);
  EXPECT_EQ(map.items().size(), 1u);
  EXPECT_EQ(IconsOnMap(), 1u);
  map.UnregisterMapItem(a);  // not listed: nothing changes
  EXPECT_EQ(map.items().size(), 1u);

  Obj("B").transform().SetPosition({25, 0, 0});
  engine.Frame(0.02f);
  EXPECT_NEAR(Icon("B")->anchoredPosition.x, 100, 1e-3);  // the others are still drawn

  // Back on (a mission guard's stage group switched on again), A is on the map again.
  GameObject* aObj = nullptr;
  for (auto& o : engine.objects()) {
    if (o->name() == "A") aObj = o.get();
  }
  ASSERT_NE(aObj, nullptr);
  aObj->SetActive(true);
  engine.Frame(0.02f);
  EXPECT_EQ(map.items().size(), 2u);
  EXPECT_EQ(IconsOnMap(), 2u);
  aObj->SetActive(false);
  engine.Frame(0.02f);

  // Destroyed, B goes too.
  Destroy(&Obj("B"));
  engine.Frame(0.02f);
  EXPECT_TRUE(map.items().empty());
  EXPECT_EQ(IconsOnMap(), 0u);
}

TEST_F(MinimapTest, FaultsInTheSceneDataAreLoggedAndTheMapGoesOn) {
  struct Case {
    const char* what;
    std::string scene;
    const char* message;
    size_t tracked;
  };
  const Case cases[] = {
      {"icon template unset", MapScene(Tracked("Bare", "null") + Tracked("Good")), "MapItem on 'Bare': _uiPrefab is not set", 1},
      {"icon without a rectangle", MapScene(Tracked("Odd", R"({"template":"templates/aid.json"})") + Tracked("Good")),
       "MapItem on 'Odd': _uiPrefab has no RectTransform", 1},
      {"world unset", MapScene(Tracked("Good"), R"("MapImage":{"ref":"HUD/Map"})"), "MinimapScript on 'HUD': WorldMesh is not set", 1},
      {"map unset", MapScene(Tracked("Good"), R"("WorldMesh":{"ref":"World"})"), "MinimapScript on 'HUD': MapImage is not set", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log::ClearRing();
    Load(c.scene);
    for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
    EXPECT_TRUE(Log::Contains(c.message)) << ::testing::PrintToString(Log::Recent(5));
    EXPECT_EQ(MinimapScript::Instance->items().size(), c.tracked);
  }
}

TEST_F(MinimapTest, StatusArrowTravelsFromMinYClampedToTheScale) {
  struct Case {
    float minY, maxY, amount, y;
  };
  const Case cases[] = {
      {10, 110, -0.5f, 10}, {10, 110, 0.25f, 35}, {10, 110, 2, 110},
      {100, 20, 1, 180},  // max below min: still rises from min, by the distance between them
      {100, 20, 0.5f, 140},
  };
  Load(R"({"objects":[{"name":"Arrow","components":[{"type":"RectTransform","anchoredPosition":[5,0]},{"type":"ArrowIndicator"}]}]})");
  auto& arrow = *Obj("Arrow").GetComponent<ArrowIndicator>();
  auto& rect = *Obj("Arrow").GetComponent<RectTransform>();
  for (const Case& c : cases) {
    arrow._minY = c.minY;
    arrow._maxY = c.maxY;
    arrow.SetValue(c.amount);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, c.y) << c.minY << ".." << c.maxY << " at " << c.amount;
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 5);
  }
}

TEST_F(MinimapTest, FloatingLabelRisesOnGameTimeAndIsGoneAfterItsLifetime) {
  Load(R"({"objects":[{"name":"Label","components":[{"type":"UIUpper","lifeTime":1,"speed":2}]}]})");
  GameObject& label = Obj("Label");
  const float y0 = label.transform().localPosition().y;  // after its first frame
  engine.SetTimeScale(0);
  for (int i = 0; i < 100; ++i) engine.Frame(0.02f);
  ASSERT_NE(engine.Find("Label"), nullptr);  // stopped time: neither rises nor ends
  EXPECT_NEAR(label.transform().localPosition().y, y0, 1e-4);
  engine.SetTimeScale(1);
  for (int i = 0; i < 25; ++i) engine.Frame(0.02f);
  ASSERT_NE(engine.Find("Label"), nullptr);
  EXPECT_NEAR(label.transform().localPosition().y - y0, 1.0, 1e-3);
  for (int i = 0; i < 30; ++i) engine.Frame(0.02f);
  EXPECT_EQ(engine.Find("Label"), nullptr);
}

class AimButtonTest : public HeroTest {};

TEST_F(AimButtonTest, TwoPressesTurnAimOnAndOffAgain) {
  Load(0, R"(,{"name":"AimButton","components":[{"type":"Fire"}]})");
  auto& fire = *Obj("AimButton").GetComponent<Fire>();
  fire.OnPointerDown(PointerEventData{});
  Run(0.1f);
  EXPECT_EQ(state(), States::Aim);
  fire.OnPointerDown(PointerEventData{});
  Run(0.1f);
  EXPECT_EQ(state(), States::Normal);
}

}  // namespace
}  // namespace vigil::test
