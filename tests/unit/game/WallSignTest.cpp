#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/GameSceneRun.h"

namespace vigil {
namespace {

// The painted sign near the start is placed by hand on the generated city, so a change of the
// city must not leave it floating or hidden: it hangs flat against a building's wall, a player at
// the start spot sees all of it with nothing in between, and it reads in the system language.
TEST(GameScene, TheWallSignHangsOnAWallInViewOfTheStartInTheSystemLanguage) {
  struct ResetDevice {
    ~ResetDevice() { Device::Reset(); }  // also when an assertion leaves early
  } resetDevice;
  Device::OverrideLanguage("en");
  test::GameSceneRun run(1);
  ASSERT_TRUE(run.Load());
  run.Frames(0.1f);
  GameObject* sign = run.engine().Find("WallSign");
  ASSERT_NE(sign, nullptr);
  GameObject* en = sign->FindChild("WallSignEn");
  GameObject* ru = sign->FindChild("WallSignRu");
  ASSERT_TRUE(en && ru);
  EXPECT_TRUE(en->activeInHierarchy());
  EXPECT_FALSE(ru->activeInHierarchy());
  // Enabled again under Russian (as when the scene loads in a Russian run).
  Device::OverrideLanguage("ru");
  sign->SetActive(false);
  sign->SetActive(true);
  EXPECT_FALSE(en->activeInHierarchy());
  EXPECT_TRUE(ru->activeInHierarchy());

  const Vec3 at = sign->transform().position();
  PhysicsWorld& physics = PhysicsWorld::Get();
  RaycastHit wall;
  // The lettering faces the way its canvas is read from, so the wall lies along its forward.
  ASSERT_TRUE(physics.Raycast(at, sign->transform().forward(), wall, 1.f)) << "no wall behind";
  EXPECT_EQ(wall.collider->gameObject().layer(), 12) << "a building";
  EXPECT_LT(wall.distance, 0.5f);
  EXPECT_GT(std::abs(glm::dot(wall.normal, sign->transform().forward())), 0.99f) << "flat on it";

  // Seen from where the player looks at the start: the camera behind the hero.
  GameObject* camera = run.engine().Find("Main Camera");
  ASSERT_NE(camera, nullptr);
  const Vec3 eye = camera->transform().position();
  // Both ends of the 12.4 units long board and its middle.
  for (float along : {-6.f, 0.f, 6.f}) {
    const Vec3 toSign = at + sign->transform().right() * along - eye;
    RaycastHit first;
    // Buildings only: walkers and cars come and go.
    const bool blocked = physics.Raycast(eye, toSign, first, glm::length(toSign) - 0.5f, 1u << 12);
    EXPECT_FALSE(blocked) << along << " along the sign hidden behind "
                          << (blocked ? first.collider->gameObject().Path() : "");
    EXPECT_LT(glm::length(toSign), 60.f) << "near the start";
  }
}

}  // namespace
}  // namespace vigil
