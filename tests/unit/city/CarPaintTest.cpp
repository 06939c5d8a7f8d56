// Car painting (which material slot gets the palette pair, what stays shared) on small cars and
// on the generated car templates, and light quads turning towards the drawing camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/city/CarPainterScript.h"
#include "unit/city/CityTestSupport.h"
#include "game/city/LightQuad.h"
#include "game/city/Palette.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestEngine.h"
#include "unit/render/RenderFixture.h"

namespace vigil::test {
namespace {

// Both colours have to match at the same index, so a main colour from one pair with the reflection
// of another is refused. The comparison is exact: the material must hold the palette's values
// unchanged.
bool IsPalettePair(const Material& m) {
  for (int i = 0; i < Palette::Count(); ++i) {
    const ReflectColor p = Palette::GetColorByIndex(i);
    if (m.color() == p.MainColor() && m.GetColor("_ReflectColor") == p.ReflectionColor())
      return true;
  }
  return false;
}

// Builds a car whose Body has one material per name, in the given order, so a name's position is
// its slot number. The materials start at grey 0.5, which lets a test tell a painted slot from an
// untouched one.
std::string CarScene(const std::vector<std::string>& names) {
  std::string mats;
  for (const std::string& n : names) {
    mats +=
        (mats.empty() ? "" : ",") + std::string(R"({"name":")") + n + R"(","color":[0.5,0.5,0.5]})";
  }
  return R"({"objects":[{"name":"Car","components":[{"type":"CarPainterScript","MeshToBePainted":{"ref":"Car/Body"}}],
    "children":[{"name":"Body","components":[{"type":"MeshRenderer","mesh":"Box","materials":[)" +
         mats + "]}]}]}]}";
}

class CarPaintTest : public ::testing::Test {
 protected:
  // The seed and the cleared random list keep the drawn colours independent of the tests run
  // before. The log is emptied because tests here search it. TestFightManager is registered for
  // the headless quad test, whose scene names that type.
  void SetUp() override {
    Random::Seed(5);
    Palette::ClearRandomColorsList();
    Log::ClearRing();
    TypeRegistry::Register<TestFightManager>("TestFightManager");
  }
  TestEngine engine{VIGIL_ASSETS_DIR};
};

TEST_F(CarPaintTest, PaintsTheLastSlotWithoutBodyInItsName) {
  struct Case {
    std::vector<std::string> names;
    int painted;
  };
  const Case cases[] = {
      {{"body", "paint"}, 1},  // trim first, paint second
      {{"body"}, 0},           // a single material is painted whatever its name
      {{"chrome"}, 0},
      {{"paint", "body_trim"}, 0},  // trim never painted
      {{"a", "b", "body"}, 1},      // the last of several candidates
      {{"body_a", "body_b"}, 0},    // all trim: slot 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.size() > 0 ? c.names[0] + ".." + c.names.back() : "");
    ASSERT_TRUE(engine.LoadSceneFromJson(CarScene(c.names), "car"));
    auto* body = engine.Find("Car/Body")->GetComponent<MeshRenderer>();
    // A copy, because painting swaps the handle in one slot and the old handles are needed for the
    // comparison below.
    const std::vector<MaterialHandle> before = body->sharedMaterials();
    engine.Frame(0.02f);  // Start paints
    const std::vector<MaterialHandle>& after = body->sharedMaterials();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(engine.Find("Car")->GetComponent<CarPainterScript>()->matIndex(), c.painted);
    for (size_t i = 0; i < after.size(); ++i) {
      if (static_cast<int>(i) == c.painted) {
        EXPECT_NE(after[i], before[i]) << "a new material, the shared one untouched";
        EXPECT_EQ(after[i]->name, before[i]->name);
        EXPECT_TRUE(IsPalettePair(*after[i]));
        // The old material still has the scene's grey, with alpha 1 where the scene gave three
        // numbers, so the paint went into the new material and not into the shared one.
        EXPECT_EQ(before[i]->color(), Color(0.5f, 0.5f, 0.5f, 1));
      } else {
        EXPECT_EQ(after[i], before[i]) << "slot " << i << " left alone";
      }
    }
  }
}

TEST_F(CarPaintTest, SetColorOutOfRangeGivesTheFirstPair) {
  ASSERT_TRUE(engine.LoadSceneFromJson(CarScene({"body", "paint"}), "car"));
  engine.Frame(0.02f);
  auto* painter = engine.Find("Car")->GetComponent<CarPainterScript>();
  auto* body = engine.Find("Car/Body")->GetComponent<MeshRenderer>();
  const ReflectColor first = Palette::GetColorByIndex(0);
  // Pair 3 goes on first so that each index has to bring back pair 0 itself; otherwise the result
  // of the previous round could pass for it. Slot 1 is read because "paint" is the name without
  // body in it.
  for (int index : {16, -1, 0}) {
    painter->SetColor(3);
    painter->SetColor(index);
    EXPECT_EQ(body->sharedMaterials()[1]->color(), first.MainColor()) << index;
    EXPECT_EQ(body->sharedMaterials()[1]->GetColor("_ReflectColor"), first.ReflectionColor())
        << index;
  }
}

TEST_F(CarPaintTest, PainterWithoutRendererLogsAndGoesOn) {
  ASSERT_TRUE(engine.LoadSceneFromJson(
      R"({"objects":[{"name":"Car","components":[{"type":"CarPainterScript"}]}]})", "car"));
  engine.Frame(0.02f);
  EXPECT_TRUE(Log::Contains("MeshToBePainted is not set"));
}

TEST_F(CarPaintTest, GeneratedCarsPaintTheirPanelsAndKeepTheTrim) {
  for (const char* file : {"gen/cars/sedan.json", "gen/cars/hatchback.json", "gen/cars/van.json"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(engine.LoadSceneFromJson(
        std::string(R"({"objects":[{"template":")") + file + R"("}]})", "cars"))
        << "is the chargen_run target built?";
    // The car is the only object in the scene text; taking it as the last root keeps the test
    // independent of the name its template gives it.
    GameObject* car = engine.Roots().back();
    GameObject* bodyObj = car->FindChild("Body");
    ASSERT_NE(bodyObj, nullptr);
    auto* body = bodyObj->GetComponent<MeshRenderer>();
    ASSERT_EQ(body->sharedMaterials().size(), 2u);
    EXPECT_EQ(body->mesh()->subMeshes.size(), 2u) << "trim and paint sub-meshes";
    // Remembered before the first frame, because painting happens in that frame and slot 0 must
    // come out of it with the same handle.
    const MaterialHandle trim = body->sharedMaterials()[0];
    engine.Frame(0.02f);
    EXPECT_EQ(body->sharedMaterials()[0], trim);
    EXPECT_NE(trim->name.find("body"), std::string::npos);
    EXPECT_TRUE(IsPalettePair(*body->sharedMaterials()[1]));
    for (const char* part : {"Windows", "Lights", "Wheels"})
      EXPECT_NE(car->FindChild(part), nullptr) << part;
    for (const char* flare : {"HeadFlare_L", "HeadFlare_R", "TailFlare_L", "TailFlare_R"}) {
      ASSERT_NE(car->FindChild(flare), nullptr) << flare;
      EXPECT_NE(car->FindChild(flare)->GetComponent<LightQuad>(), nullptr) << flare;
    }
  }
  // Searching from position 0, rfind can match only at the start of the line, so this fails for a
  // line that begins with "error: " and ignores the same words further in.
  for (const std::string& line : Log::Recent()) EXPECT_NE(line.rfind("error: ", 0), 0u) << line;
}

// The quad's visible side is its -Z face.
Vec3 Facing(GameObject& quad) { return -quad.transform().forward(); }

// The main camera sits at z -10 looking along +Z, and the fight camera at x 10, turned by -90 to
// look along -X, so the quad lies ahead of both. The quad starts at a rotation that faces neither,
// so one that never turned would fail.
std::string FlareScene(float speed) {
  return R"({"objects":[{"name":"Cam","tag":"MainCamera","transform":{"position":[0,1,-10]},"components":[{"type":"Camera"}]},
      {"name":"FightCam","active":false,"transform":{"position":[10,1,0],"rotation":[0,-90,0]},"components":[{"type":"Camera","depth":1},{"type":"FightCamera"}]},
      {"name":"Fights","components":[{"type":"TestFightManager","_fightCam":{"ref":"FightCam"}}]},
      {"name":"Flare","transform":{"position":[0,1,0],"rotation":[30,70,0]},"components":[
        {"type":"MeshRenderer","mesh":"Quad"},{"type":"LightQuad","_rotationSpeed":)" +
         std::to_string(speed) + "}]}]}";
}

class LightQuadTest : public RenderFixture {
 protected:
  void SetUp() override {
    TypeRegistry::Register<TestFightManager>("TestFightManager");
    Open();
  }
};

TEST_F(LightQuadTest, FacesTheDrawingCameraAndSpins) {
  struct Case {
    const char* what;
    float speed;          // degrees per second
    bool fightCamera;     // a fight is on: the fight camera at +X draws
    Vec3 expectedToward;  // direction from the quad to the camera it should face
    float roll;           // expected Z angle after 10 frames of 0.05 s
  };
  const Case cases[] = {
      {"still, main camera", 0, false, {0, 0, -1}, 0},
      {"spinning, main camera", 90, false, {0, 0, -1}, 45},
      {"during a fight it faces the fight camera", 0, true, {1, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(FlareScene(c.speed));
    engine->Frame(0.05f);
    // The fight starts after one frame with the main camera drawing, so the quad has to change
    // cameras on the way and not merely begin with the right one.
    engine->Find("Fights")->GetComponent<TestFightManager>()->SetFight(c.fightCamera);
    for (int i = 0; i < 9; ++i) engine->Frame(0.05f);
    GameObject& quad = *engine->Find("Flare");
    EXPECT_GT(glm::dot(Facing(quad), c.expectedToward), 0.999f);
    // One frame before SetFight and nine after it make 10 x 0.05 s, so 90 degrees per second gives
    // a roll of 45. DeltaAngle takes the shortest way round, so 359.9 counts as close to 0.
    EXPECT_NEAR(math::DeltaAngle(quad.transform().eulerAngles().z, c.roll), 0, 0.5f);
  }
}

// Nothing draws a headless run, so the quad keeps its pose there.
TEST_F(CarPaintTest, HeadlessLightQuadKeepsItsPose) {
  ASSERT_TRUE(engine.LoadSceneFromJson(FlareScene(90), "flare"));
  const Quat before = engine.Find("Flare")->transform().rotation();
  for (int i = 0; i < 10; ++i) engine.Frame(0.05f);
  EXPECT_EQ(engine.Find("Flare")->transform().rotation(), before);
}

// A quad turned out of view waits; brought back it shows the spin of every frame since, as if
// it had turned all along.
TEST_F(LightQuadTest, OutOfViewItWaitsAndCatchesUpItsSpin) {
  Load(FlareScene(90));
  GameObject& cam = *engine->Find("Cam");
  for (int i = 0; i < 4; ++i) engine->Frame(0.05f);
  cam.transform().SetRotation(math::Euler(Vec3(0, 180, 0)));  // looking away
  // The quad turns after it has been drawn, so a turn may still follow the last drawn frame. These
  // frames let that pass before the waiting angle is read.
  for (int i = 0; i < 4; ++i) engine->Frame(0.05f);
  GameObject& quad = *engine->Find("Flare");
  const float waiting = quad.transform().eulerAngles().z;
  engine->Frame(0.05f);
  EXPECT_EQ(quad.transform().eulerAngles().z, waiting) << "turned while out of view";
  cam.transform().SetRotation(Quat(1, 0, 0, 0));
  for (int i = 0; i < 2; ++i) engine->Frame(0.05f);  // drawn again, then turned
  // 4 + 4 + 1 + 2 = 11 frames of 0.05 s at 90 degrees per second give 49.5 degrees, with the
  // frames spent out of view included.
  EXPECT_NEAR(math::DeltaAngle(quad.transform().eulerAngles().z, 90 * 0.05f * 11), 0, 0.5f);
}

}  // namespace
}  // namespace vigil::test
