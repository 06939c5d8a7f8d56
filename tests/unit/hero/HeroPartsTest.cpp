/*
 * Checks the hero's small helpers one at a time, each in a tiny scene written as JSON: wings that
 * fold away, a blob shadow, a scanner that sweeps for targets, and a rotating coin. A test loads
 * its scene, steps the engine in fixed frames of 0.02 s and reads the components' state. Objects
 * can be looked up only after the load, and a change to the shadow or to a target is judged after
 * the next frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/hero/FakeShadowScript.h"
#include "game/hero/TargetsScaner.h"
#include "game/hero/WingsController.h"
#include "platform/render/Renderer.h"
#include "unit/hero/HeroFixture.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

class HeroPartsTest : public ::testing::Test {
 protected:
  void Load(const std::string& objects) {
    ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[)" + objects + "]}", "parts"))
        << "bad fixture";
  }
  void Run(float seconds) {
    // Half a frame is added before the cast so that it rounds to the nearest count: a quotient
    // that lands just under 5 still gives five frames for 0.1 s.
    const int n = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < n; ++i) engine.Frame(0.02f);
  }
  GameObject& Obj(const std::string& path) {
    for (auto& o : engine.objects()) {
      if (o->Path() == path) return *o;
    }
    ADD_FAILURE() << path;
    return *engine.objects().front();
  }

  // Members are destroyed in reverse order, so the engine goes first, while the sound log that its
  // SoundManager reports to is still alive.
  PrefsScope prefs;
  SoundLog sounds;
  TestEngine engine;
};

// ---------------------------------------------------------------- wings

class WingsTest : public HeroPartsTest {
 protected:
  void SetUp() override {
    Load(R"({"name":"SoundManager","components":[{"type":"SoundManager"}]},
            {"name":"Wings","components":[{"type":"Animator"},{"type":"WingsController"}]})");
    Obj("Wings").GetComponent<Animator>()->SetController(Controller(kWingsController));
    SoundManager::Instance->Play.Subscribe(&sounds, &SoundLog::OnPlay);
  }
  WingsController& wings() { return *Obj("Wings").GetComponent<WingsController>(); }
  std::string pose() { return Obj("Wings").GetComponent<Animator>()->GetCurrentStateInfo().name; }
};

TEST_F(WingsTest, StartHiddenOpenOnceAndHideWhenFolded) {
  EXPECT_FALSE(Obj("Wings").activeSelf());
  wings().SetWings(false);
  EXPECT_EQ(sounds.Count(Sound::Wings), 0) << "already folded";
  wings().SetWings(true);
  wings().SetWings(true);
  EXPECT_EQ(sounds.Count(Sound::Wings), 1);
  EXPECT_TRUE(Obj("Wings").activeSelf());
  Run(0.1f);
  EXPECT_EQ(pose(), "Open");

  wings().SetWings(false);
  EXPECT_EQ(sounds.Count(Sound::Wings), 2);
  Run(0.1f);
  EXPECT_TRUE(Obj("Wings").activeSelf()) << "still folding";
  Run(0.3f);
  EXPECT_FALSE(Obj("Wings").activeSelf()) << "hidden once folded";

  wings().SetWings(true);
  Run(0.1f);
  EXPECT_TRUE(Obj("Wings").activeSelf());
  EXPECT_EQ(pose(), "Open") << "shown again and opened from the start";
}

// Two frames into the fold the wings open again. The 0.5 s that follows is longer than a fold
// takes (the test above sees it finished within 0.4 s), so a hide left over from the interrupted
// fold would show here.
TEST_F(WingsTest, OpeningAgainDuringTheFoldKeepsThemShown) {
  wings().SetWings(true);
  Run(0.1f);
  wings().SetWings(false);
  Run(0.04f);
  wings().SetWings(true);
  Run(0.5f);
  EXPECT_TRUE(Obj("Wings").activeSelf());
  EXPECT_EQ(pose(), "Open");
}

// ---------------------------------------------------------------- blob shadow

std::string ShadowScene(bool road) {
  return std::string(road ? R"({"name":"Road","layer":11,"transform":{"position":[0,-0.5,0]},
                               "components":[{"type":"BoxCollider","size":[20,1,20]}]},)"
                          : "") +
         R"({"name":"Kerb","transform":{"position":[0,-0.5,0]},"components":[{"type":"BoxCollider","size":[20,1,20]}]},
            {"name":"Shadow","transform":{"position":[0,0.1,0]},
             "components":[{"type":"MeshRenderer"},{"type":"FakeShadowScript"}]})";
}

TEST_F(HeroPartsTest, ShadowShowsOnlyFlatOnTheRoad) {
  Load(ShadowScene(true));
  struct Step {
    float height, tilt;
    bool shown;
  };
  // Visibility carries over from step to step, as it does on the hero.
  const Step steps[] = {{0.1f, 5, true},  {0.1f, 15, false}, {0.1f, 355, true},
                        {0.3f, 0, false}, {0.1f, 0, true},   {0.1f, 200, false}};
  // A tilt of 355 is 5 degrees the other way, so it counts as flat, while 200 is nearly upside
  // down; the 0.3 step is level, so height alone hides it.
  Transform& t = Obj("Shadow").transform();
  for (const Step& s : steps) {
    t.SetPosition({0, s.height, 0});
    t.SetEulerAngles({0, 0, s.tilt});
    engine.Frame(0.02f);
    EXPECT_EQ(Obj("Shadow").GetComponent<Renderer>()->enabled(), s.shown)
        << s.height << " up, tilt " << s.tilt;
  }
}

TEST_F(HeroPartsTest, ShadowHidesWithNoRoadBeneath) {
  Load(ShadowScene(false));  // only a kerb, which is not road
  engine.Frame(0.02f);
  EXPECT_FALSE(Obj("Shadow").GetComponent<Renderer>()->enabled());
  EXPECT_TRUE(Obj("Shadow").GetComponent<FakeShadowScript>()->isHidden());
}

// ---------------------------------------------------------------- target scanner

std::string Target(const std::string& name, Vec3 at, int layer = 9) {
  return R"({"name":")" + name + R"(","layer":)" + std::to_string(layer) +
         R"(,"transform":{"position":[)" + std::to_string(at.x) + "," + std::to_string(at.y) + "," +
         std::to_string(at.z) + R"(]},"components":[{"type":"SphereCollider","radius":0.1}]})";
}

// The scanner sweeps 1.3 + 0.1 = 1.4 from each target's centre: a target at height 1.4 + d is
// met after d of the sweep.
constexpr const char* kScanner =
    R"({"name":"Fighter","components":[{"type":"TargetsScaner","_targetLayer":512}]})";

TEST_F(HeroPartsTest, ScannerPicksTheNearestAndOverlapsFirst) {
  // Sweep needed to meet each: Far 2.3 - 1.4 = 0.9, Near 1.8 - 1.4 = 0.4, OtherLayer 1.5 - 1.4 =
  // 0.1. The last would win but for its layer 0, outside the mask 512 = 1 << 9.
  Load(std::string(kScanner) + "," + Target("Far", {0, 2.3f, 0}) + "," +
       Target("Near", {0, 1.8f, 0}) + "," + Target("OtherLayer", {0, 1.5f, 0}, 0));
  engine.Frame(0.02f);
  auto& scanner = *Obj("Fighter").GetComponent<TargetsScaner>();
  EXPECT_FLOAT_EQ(scanner.maxDistance(), 1.3f);
  ASSERT_NE(scanner.GetClosestTarget(), nullptr);
  EXPECT_EQ(scanner.GetClosestTarget()->gameObject().name(), "Near");

  // A target already inside the sphere comes before both.
  engine.Find("OtherLayer")->SetLayer(9);
  // One unit sideways is less than 1.4 from the fighter at the origin, so the sphere touches this
  // target before it moves at all.
  engine.Find("OtherLayer")->transform().SetPosition({1, 0, 0});
  engine.Frame(0.02f);
  EXPECT_EQ(scanner.GetClosestTarget()->gameObject().name(), "OtherLayer");
}

TEST_F(HeroPartsTest, ScannerFindsNothingOutOfReach) {
  // Far would be met after 5 - 1.4 = 3.6, past the 1.3 sweep; Beside is 2 away sideways, more than
  // the 1.4 the sphere reaches around its path.
  Load(std::string(kScanner) + "," + Target("Far", {0, 5, 0}) + "," + Target("Beside", {2, 0, 0}));
  engine.Frame(0.02f);
  EXPECT_EQ(Obj("Fighter").GetComponent<TargetsScaner>()->GetClosestTarget(), nullptr);
}

// ---------------------------------------------------------------- rotator

TEST_F(HeroPartsTest, RotatorTurnsAQuarterPerSecondAtNinety) {
  Load(R"({"name":"Coin","components":[{"type":"Rotator","rotVector":[0,90,0]}]})");
  Run(1);
  const Vec3 f = Obj("Coin").transform().forward();
  EXPECT_NEAR(f.x, 1, 1e-3f);
  // The z part is the sensitive one: 50 frames turn 1.8 degrees each, and one missed frame would
  // leave z at about 0.031, over the 0.02 limit, while x would still pass at 0.9995.
  EXPECT_NEAR(f.z, 0, 2e-2f);
}

}  // namespace
}  // namespace vigil::test
