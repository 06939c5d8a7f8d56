// Generated people and a car drawn through the real renderer and compared with a picture kept in
// tests/unit/render/ref/ (drawn part by part, before characters were merged into a few calls).
// With VIGIL_UPDATE_REFS set, the picture is written instead of compared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MergedRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Primitives.h"
#include "unit/render/RenderFixture.h"

namespace vigil::test {
namespace {

const std::string kRefDir = std::string(VIGIL_ASSETS_DIR) + "/../tests/unit/render/ref/";

// A lit stage: a floor, the moon from behind the camera, a warm street light to one side.
const char* kStage = R"({"objects":[
  {"name":"Camera","tag":"MainCamera","transform":{"position":[0,1.2,-6.5],"rotation":[4,0,0]},
   "components":[{"type":"Camera","fieldOfView":38}]},
  {"name":"Look","components":[{"type":"RenderSettings","skyColor":[0.05,0.07,0.14],
    "ambientColor":[0.36,0.38,0.46],"fog":true,"fogColor":[0.05,0.07,0.14],"fogDensity":0.01}]},
  {"name":"Moon","transform":{"rotation":[40,25,0]},"components":[{"type":"Light","lightType":0,
    "color":[0.85,0.88,1.0],"intensity":1.0}]},
  {"name":"Lamp","transform":{"position":[-2,4,-3]},"components":[{"type":"Light","lightType":1,
    "color":[1.0,0.85,0.6],"intensity":1.5,"range":14}]},
  {"name":"Floor","layer":11,"transform":{"position":[0,-0.5,0],"scale":[60,1,60]},"components":[
    {"type":"BoxCollider"},
    {"type":"MeshRenderer","mesh":"Box","materials":[{"name":"floor","color":[0.16,0.17,0.2]}]}]}]})";

// Pixels whose colour differs by more than a rounding step (sum over RGB > 30), as a share.
double Differing(const Pixels& a, const Pixels& b) {
  if (a.width != b.width || a.height != b.height) return 1;
  long n = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
    int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
            std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
    n += d > 30;
  }
  return static_cast<double>(n) / static_cast<double>(a.rgba.size() / 4);
}

class CharacterDrawTest : public RenderFixture {
 protected:
  void SetUp() override {
    Random::Seed(3);  // the car's paint
    Open(480, 270, VIGIL_ASSETS_DIR);
    Load(kStage);
  }
  GameObject* Place(const std::string& name, Vec3 at, float yaw) {
    std::string err;
    GameObject* tpl = engine->LoadTemplate(name, &err);
    EXPECT_NE(tpl, nullptr) << err;
    GameObject* go = tpl ? engine->Instantiate(*tpl, at, math::Euler({0, yaw, 0})) : nullptr;
    if (go) {
      if (auto* body = go->GetComponent<Rigidbody>()) body->SetKinematic(true);
    }
    return go;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      window->PumpEvents();
      engine->Frame(1.f / 50);
    }
  }
  // The hero (fight stance, wings spread), two civilians, a thug and a car behind them.
  GameObject* PlaceCast() {
    GameObject* hero = Place("gen/characters/hero.json", {-1.3f, 0, 0}, 200);
    Place("gen/characters/civilian_1.json", {0, 0, 0.3f}, 180);
    Place("gen/characters/civilian_2.json", {0.7f, 0, 2.5f}, 150);
    Place("gen/characters/thug_0.json", {1.4f, 0, 0}, 160);
    Place("gen/cars/sedan.json", {-1.5f, 0, 6}, 110);
    if (!hero) return nullptr;
    hero->GetComponent<Animator>()->SetBool("Fight", true);
    if (GameObject* wings = hero->FindChild("Hips/Spine/Chest/Wings"))
      wings->GetComponent<Animator>()->SetTrigger("WingsOn");
    return hero;
  }
};

TEST_F(CharacterDrawTest, PeopleAndACarLookAsInTheReferencePicture) {
  ASSERT_NE(PlaceCast(), nullptr);
  Frames(40);
  const Pixels now = Shot();
  const std::string ref = kRefDir + "characters.png";
  if (std::getenv("VIGIL_UPDATE_REFS")) {
    ASSERT_TRUE(ImageFile::WritePng(ref, now.width, now.height, now.rgba));
    GTEST_SKIP() << "wrote " << ref;
  }
  Pixels want;
  std::string err;
  ASSERT_TRUE(ImageFile::Read(ref, want.width, want.height, want.rgba, err)) << err;
  EXPECT_LT(Differing(now, want), 0.003) << "compare with " << ref;
  if (::testing::Test::HasFailure()) window->Screenshot("characters_now.png");
}

// What gameplay does to a character's parts shows in the merged draw exactly as it does when
// every part is drawn on its own (the merged renderer switched off).
TEST_F(CharacterDrawTest, MergedDrawFollowsWhatHappensToTheParts) {
  GameObject* hero = PlaceCast();
  ASSERT_NE(hero, nullptr);
  Frames(40);
  auto* merged = hero->GetComponent<MergedRenderer>();
  ASSERT_NE(merged, nullptr);
  engine->SetTimeScale(0);  // everyone holds still between the pictures
  auto part = [&](const char* path) { return hero->FindChild(path); };
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"wings folded away", [&] { part("Hips/Spine/Chest/Wings")->SetActive(false); }},
      {"wings shown again", [&] { part("Hips/Spine/Chest/Wings")->SetActive(true); }},
      {"torso recoloured",
       [&] { part("Hips/Spine/Chest/Torso")->GetComponent<MeshRenderer>()->material().SetColor(Color(1, 0.9f, 0)); }},
      {"shared suit colour written",
       [&] { part("Hips/Spine/Belly")->GetComponent<MeshRenderer>()->sharedMaterial()->SetColor(Color(0, 1, 0)); }},
      {"mask moved off the face",
       [&] { part("Hips/Spine/Chest/Neck/Head/Mask")->transform().SetLocalPosition(Vec3(0, 0.3f, 0)); }},
      {"face given a box", [&] { part("Hips/Spine/Chest/Neck/Head/Face")->GetComponent<MeshRenderer>()->SetMesh(Primitives::Box()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Frames(1);
    const Pixels before = Shot();
    c.change();
    Frames(1);
    const Pixels withMerge = Shot();
    merged->SetEnabled(false);
    Frames(1);
    const Pixels partByPart = Shot();
    merged->SetEnabled(true);
    EXPECT_GT(Differing(before, partByPart), 0.0005) << "the change does not show at all";
    EXPECT_LT(Differing(withMerge, partByPart), 0.001);
  }
}

// One to three calls a character, and fewer triangles the farther it is; still drawn far away.
TEST_F(CharacterDrawTest, CharactersTakeFewCallsAndFewerTrianglesFarAway) {
  Frames(1);
  const int baseCalls = rs().stats().drawCalls, baseTriangles = rs().stats().triangles;
  GameObject* walker = Place("gen/characters/civilian_0.json", {0, 0, 0}, 180);
  ASSERT_NE(walker, nullptr);
  int lastTriangles = 1 << 30;
  for (float z : {0.f, 12.f, 40.f}) {
    SCOPED_TRACE(z);
    walker->transform().SetPosition(Vec3(0, 0, z));
    Frames(2);
    const int calls = rs().stats().drawCalls - baseCalls;
    const int triangles = rs().stats().triangles - baseTriangles;
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, 3);
    EXPECT_LT(triangles, lastTriangles * 0.6) << "previous " << lastTriangles;
    lastTriangles = triangles;
    EXPECT_TRUE(walker->GetComponent<MergedRenderer>()->isVisible());
  }
}

}  // namespace
}  // namespace vigil::test
