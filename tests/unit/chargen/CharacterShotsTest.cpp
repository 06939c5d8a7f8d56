// Draws the generated people (in their fight stance; the hero also in flight, wings spread) and
// cars through SDL's offscreen driver and checks that each one puts a figure on the screen.
// With VIGIL_SHOTS_DIR set, the pictures are also saved there as characters.png and cars.png
// (docs/ keeps the current ones).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/city/CarPainterScript.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/window/Window.h"
#include "unit/render/RenderFixture.h"

namespace vigil::test {
namespace {

// The people test counts on this order: the hero has to stay first, because the entry at index 0
// gets its wings opened next to the flying one. Its loop runs to a fixed 7, so a name added here
// also needs that bound and the spacing changed.
const char* const kPeople[] = {"hero",   "civilian_0", "civilian_1", "civilian_2",
                               "thug_0", "thug_1",     "guard"};
const char* const kCars[] = {"sedan", "hatchback", "van"};

// A lit stage: a dark floor with a collider, the moon from behind the camera, a street light.
std::string Stage(Vec3 camera, Vec3 cameraRotation, float fov) {
  // Writes a vector as a JSON array with six decimals, so {0, 1.15, -9.5} becomes
  // [0.000000,1.150000,-9.500000].
  auto v = [](Vec3 p) {
    return "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + "]";
  };
  return R"({"objects":[
    {"name":"Camera","tag":"MainCamera","transform":{"position":)" +
         v(camera) + R"(,"rotation":)" + v(cameraRotation) + R"(},
     "components":[{"type":"Camera","fieldOfView":)" +
         std::to_string(fov) + R"(}]},
    {"name":"Look","components":[{"type":"RenderSettings","skyColor":[0.05,0.07,0.14],
      "ambientColor":[0.36,0.38,0.46],"fog":false}]},
    {"name":"Moon","transform":{"rotation":[40,25,0]},"components":[{"type":"Light","lightType":0,
      "color":[0.85,0.88,1.0],"intensity":1.0}]},
    {"name":"Lamp","transform":{"position":[-2,4,-3]},"components":[{"type":"Light","lightType":1,
      "color":[1.0,0.85,0.6],"intensity":1.5,"range":14}]},
    {"name":"Floor","layer":11,"transform":{"position":[0,-0.5,0],"scale":[60,1,60]},"components":[
      {"type":"BoxCollider"},
      {"type":"MeshRenderer","mesh":"Box","materials":[{"name":"floor","color":[0.16,0.17,0.2]}]}],
     "children":[]}]})";
}

class CharacterShotsTest : public RenderFixture {
 protected:
  void Open(int w, int h) { RenderFixture::Open(w, h, VIGIL_ASSETS_DIR); }
  // A template that fails to load records a failure with the loader's message and gives nullptr,
  // so callers assert on the result before using it. The yaw is in degrees.
  GameObject* Place(const std::string& path, Vec3 at, float yaw) {
    std::string err;
    GameObject* tpl = engine->LoadTemplate(path, &err);
    EXPECT_NE(tpl, nullptr) << err;
    return tpl ? engine->Instantiate(*tpl, at, math::Euler({0, yaw, 0})) : nullptr;
  }
  // Steps the engine n times by a fixed 0.02 s, so 30 frames are 0.6 s of animation however fast
  // the machine is. Input opens its frame before the window events are pumped, so that those
  // events count for the frame about to run.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      window->PumpEvents();
      engine->Frame(1.f / 50);
    }
  }
  Pixels Read() { return Shot(); }
  // Share of pixels in a box around the screen position of `world` that differ from the empty
  // stage: something is drawn there.
  double Drawn(const Pixels& empty, const Pixels& now, Vec3 world, int halfW, int halfH) {
    // Projected with the picture's own size, so the result is in the pixel coordinates of both
    // pictures.
    const Vec3 s = Camera::main()->WorldToScreenPoint(world, now.width, now.height);
    long hit = 0, all = 0;
    for (int y = static_cast<int>(s.y) - halfH; y < static_cast<int>(s.y) + halfH; ++y) {
      for (int x = static_cast<int>(s.x) - halfW; x < static_cast<int>(s.x) + halfW; ++x) {
        // Pixels beyond the edge are left out of the total too, so a box partly outside the
        // picture is judged by its visible part alone.
        if (x < 0 || y < 0 || x >= now.width || y >= now.height) continue;
        const uint8_t *a = empty.at(x, y), *b = now.at(x, y);
        ++all;
        // The three channel differences are summed and must exceed 24: a change of 8 in each
        // channel does not count, 9, 8 and 8 does. Small changes in shade are thus not taken for a
        // figure.
        hit += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
      }
    }
    // A box wholly outside the picture gives 0 instead of a division by zero, and so fails the
    // callers' thresholds.
    return all ? static_cast<double>(hit) / static_cast<double>(all) : 0;
  }
  void Save(const char* name) {
    if (const char* dir = std::getenv("VIGIL_SHOTS_DIR")) {
      EXPECT_TRUE(window->Screenshot(std::string(dir) + "/" + name));
    }
  }
};

TEST_F(CharacterShotsTest, PeopleInFightStanceAndTheFlyingHero) {
  const int w = 1040, h = 360;
  Open(w, h);
  ASSERT_TRUE(engine->LoadSceneFromJson(Stage({0, 1.15f, -9.5f}, {2, 0, 0}, 30), "stage"));
  const float spacing = 1.35f;
  Frames(1);
  // Taken before anyone is placed, since every later check compares against this picture. The
  // frame before it draws the bare stage.
  const Pixels empty = Read();
  std::vector<GameObject*> shown;
  // The people stand at (i - 3.5) * 1.35, from -4.725 to 3.375, and the flyer takes the eighth
  // place at 4.725, which centres the row on the camera.
  for (int i = 0; i < 7; ++i) {
    GameObject* go = Place(std::string("gen/characters/") + kPeople[i] + ".json",
                           {(i - 3.5f) * spacing, 0, 0}, 180);
    ASSERT_NE(go, nullptr);
    go->GetComponent<Animator>()->SetBool("Fight", true);
    shown.push_back(go);
  }
  GameObject* flyer = Place("gen/characters/hero.json", {3.5f * spacing, 0.6f, 0.5f}, 215);
  ASSERT_NE(flyer, nullptr);
  // Kinematic, so gravity does not pull the flyer down during the frames that follow.
  flyer->GetComponent<Rigidbody>()->SetKinematic(true);
  flyer->GetComponent<Animator>()->SetBool("Fly", true);
  for (GameObject* hero : {shown[0], flyer}) {
    // The wings carry an Animator of their own, so the trigger goes to that child and not to the
    // body's Animator.
    GameObject* wings = hero->FindChild("Hips/Spine/Chest/Wings");
    ASSERT_NE(wings, nullptr);
    wings->GetComponent<Animator>()->SetTrigger("WingsOn");
  }
  Frames(30);
  const Pixels p = Read();
  for (size_t i = 0; i < shown.size(); ++i) {
    // A narrow upright box of 24 by 80 pixels around the body's middle suits a standing figure;
    // the flyer below gets a flat one of 60 by 12.
    EXPECT_GT(Drawn(empty, p, shown[i]->transform().position() + Vec3(0, 1.1f, 0), 12, 40), 0.5)
        << kPeople[i] << " not drawn";
  }
  EXPECT_GT(Drawn(empty, p, flyer->transform().position() + Vec3(0, 1, 0), 30, 6), 0.4)
      << "flying hero";
  Save("characters.png");
}

TEST_F(CharacterShotsTest, Cars) {
  const int w = 960, h = 300;
  Open(w, h);
  ASSERT_TRUE(engine->LoadSceneFromJson(Stage({0, 3.0f, -11}, {12, 0, 0}, 34), "stage"));
  Frames(1);
  const Pixels empty = Read();
  const int paints[] = {7, 11, 13};
  std::vector<GameObject*> cars;
  for (int i = 0; i < 3; ++i) {
    cars.push_back(
        Place(std::string("gen/cars/") + kCars[i] + ".json", {(i - 1) * 5.2f, 0, 0}, 145));
    ASSERT_NE(cars.back(), nullptr);
  }
  // Lets the painters start first: Start applies a paint itself, and the fixed colours set
  // afterwards must be the ones that last into the picture.
  Frames(2);
  for (int i = 0; i < 3; ++i)
    cars[static_cast<size_t>(i)]->GetComponent<CarPainterScript>()->SetColor(paints[i]);
  Frames(3);
  const Pixels p = Read();
  for (size_t i = 0; i < cars.size(); ++i) {
    EXPECT_GT(Drawn(empty, p, cars[i]->transform().position() + Vec3(0, 0.8f, 0), 40, 12), 0.6)
        << kCars[i];
  }
  Save("cars.png");
}

}  // namespace
}  // namespace vigil::test
