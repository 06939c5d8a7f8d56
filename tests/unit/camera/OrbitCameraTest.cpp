#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/camera/IOrbitTarget.h"
#include "platform/camera/ThirdPersonOrbitCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

// Stands in for the hero: the camera only reads these three flags.
struct OrbitProbe final : Component, IOrbitTarget {
  bool flying = false, aiming = false, sprinting = false;
  bool IsFlying() const override { return flying; }
  bool IsAiming() const override { return aiming; }
  bool IsSprinting() const override { return sprinting; }
};

// The target stands at the origin facing +Z with its own capsule; the camera starts behind it
// (pivot 1.7 up, lens 3.5 back). `wall` is extra objects placed between them.
std::string Scene(const std::string& wall = "") {
  return R"({"objects":[
    {"name":"Hero","components":[{"type":"OrbitProbe"},
      {"type":"CapsuleCollider","center":[0,1,0],"radius":0.4,"height":2},{"type":"Rigidbody","isKinematic":true}]},
    {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"},
      {"type":"ThirdPersonOrbitCamera","player":{"ref":"Hero"},"camOffset":[0,0,-3.5],"pivotOffset":[0,1.7,0],
       "aimPivotOffset":[0.5,1.6,0],"aimCamOffset":[0.3,0.1,-1]}]})" +
         wall + "]}";
}

// A 10 x 10 slab across the view, 2 units behind the target (its near face at z = -1.75).
// `body` adds a Rigidbody with those fields: the slab is then something that moves (a walker
// passing behind the hero, a car), not the city.
std::string Wall(int layer = 0, bool trigger = false, const std::string& body = "") {
  return R"(,{"name":"Wall","layer":)" + std::to_string(layer) +
         R"(,"transform":{"position":[0,2,-2]},"components":[{"type":"BoxCollider","size":[10,10,0.5],"isTrigger":)" +
         (trigger ? "true" : "false") + "}" +
         (body.empty() ? "" : R"(,{"type":"Rigidbody","useGravity":false,)" + body + "}") + "]}";
}

class OrbitCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Register<OrbitProbe>("OrbitProbe");
    Input::Reset();
  }
  void TearDown() override { Input::Reset(); }
  void Load(const std::string& json) {
    ASSERT_TRUE(engine.LoadSceneFromJson(json, "camera")) << "bad fixture";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      engine.Frame(0.02f);
    }
  }
  // One frame with `look` degrees of look input.
  void Look(Vec2 look) {
    Input::BeginFrame();
    Input::AddLook(look);
    engine.Frame(0.02f);
  }
  ThirdPersonOrbitCamera& cam() {
    return *engine.Find("Cam")->GetComponent<ThirdPersonOrbitCamera>();
  }
  OrbitProbe& hero() { return *engine.Find("Hero")->GetComponent<OrbitProbe>(); }
  Vec3 camPos() { return engine.Find("Cam")->transform().position(); }
  const Vec3 pivot{0, 1.7f, 0};

  TestEngine engine;
};

TEST_F(OrbitCameraTest, KeepsOutOfWallsThatBlockTheView) {
  struct Case {
    const char* what;
    std::string wall;
    bool blocks;
  };
  const Case cases[] = {
      {"open street", "", false},
      {"a wall between target and lens", Wall(), true},
      {"a trigger volume", Wall(0, true), false},
      {"a wall on Ignore Raycast", Wall(2), false},
      {"a kinematic body (a walker behind the hero)", Wall(0, false, R"("isKinematic":true)"), false},
      {"a dynamic body", Wall(0, false, R"("isKinematic":false)"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(Scene(c.wall));
    Frames(3);
    const Vec3 p = camPos();
    if (c.blocks) {
      // The wall's face towards the hero is at z = -1.75; the lens stays on the hero's side.
      EXPECT_GT(p.z, -1.75f);
      EXPECT_LT(glm::length(p - pivot), 3.5f);
    } else {
      EXPECT_NEAR(p.z, -3.5f, 1e-3f);
      EXPECT_NEAR(glm::length(p - pivot), 3.5f, 1e-3f);
    }
    // Whatever the wall, the camera looks along its yaw at the hero.
    EXPECT_NEAR(engine.Find("Cam")->transform().forward().z, 1, 1e-3f);
  }
}

// The lens never ends inside a wall: not when aiming looks over the shoulder that stands against
// one, and not when the hero himself ends up inside one (a hook pull into a building).
TEST_F(OrbitCameraTest, TheLensNeverSitsInsideAWall) {
  auto inside = [&](const Vec3& p) {
    return !Physics::OverlapSphere(p, 0.05f, kDefaultRaycastLayers, QueryTriggers::Ignore, QueryBodies::Ignore)
                .empty();
  };
  // A wall 0.3 to the hero's right (its near face at x = 0.3, the aiming pivot at x = 0.5).
  Load(Scene(R"(,{"name":"Side","transform":{"position":[0.8,2,0]},"components":[{"type":"BoxCollider","size":[1,10,10]}]})"));
  hero().aiming = true;
  Frames(100);
  EXPECT_LT(camPos().x, 0.3f) << "the lens went into the wall beside the hero";
  EXPECT_FALSE(inside(camPos()));

  // The hero inside a building 4 deep: the lens waits outside it, behind him.
  Load(Scene(R"(,{"name":"Block","transform":{"position":[0,2,0]},"components":[{"type":"BoxCollider","size":[4,10,4]}]})"));
  hero().aiming = false;
  engine.Find("Hero")->transform().SetPosition({0, 0, -6});
  Frames(5);
  engine.Find("Hero")->transform().SetPosition({0, 0, 0});
  Frames(5);
  EXPECT_FALSE(inside(camPos()));
}

TEST_F(OrbitCameraTest, WallComesBackIntoViewAsTheCameraTurnsAway) {
  Load(Scene(Wall()));
  Frames(2);
  EXPECT_GT(camPos().z, -1.75f);
  Look({180, 0});  // now the lens swings to +Z, where nothing stands
  Frames(2);
  EXPECT_NEAR(camPos().z, 3.5f, 1e-2f);
}

TEST_F(OrbitCameraTest, LookInputTurnsByTheAimingSpeeds) {
  Load(Scene());
  Frames(1);
  Look({90, 0});
  EXPECT_NEAR(cam().angleH(), 90, 1e-3f) << "speed 100 passes look degrees through";
  cam().horizontalAimingSpeed = 30;
  cam().verticalAimingSpeed = 30;
  Look({10, 10});
  EXPECT_NEAR(cam().angleH(), 93, 1e-3f);
  EXPECT_NEAR(cam().angleV(), 3, 1e-3f);
  // Looking up raises the view: the lens drops behind and below the pivot.
  EXPECT_GT(engine.Find("Cam")->transform().forward().y, 0);
}

TEST_F(OrbitCameraTest, HugeLookKeepsTheAnglesFiniteAndWrapped) {
  struct Case {
    const char* what;
    Vec2 look;
    float speed;
  };
  const float big = std::numeric_limits<float>::max();
  const Case cases[] = {
      {"look 1e38 0 from a script", {1e38f, 0}, 100},
      {"the largest float on both axes", {big, -big}, 100},
      {"several huge looks in one frame", {-1e38f, 1e38f}, 100},
      {"a huge speed from the scene data", {10, 10}, 1e38f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(Scene());
    Frames(1);
    cam().horizontalAimingSpeed = cam().verticalAimingSpeed = c.speed;
    for (int i = 0; i < 3; ++i) {
      Input::BeginFrame();
      Input::AddLook(c.look);
      Input::AddLook(c.look);
      engine.Frame(0.02f);
      ASSERT_TRUE(std::isfinite(cam().angleH()) && std::isfinite(cam().angleV()));
      EXPECT_GE(cam().angleH(), 0);
      EXPECT_LT(cam().angleH(), 360);
      EXPECT_GE(cam().angleV(), -60);
      EXPECT_LE(cam().angleV(), 30);
      const Vec3 p = camPos();
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    // Ordinary look still turns the view afterwards.
    cam().horizontalAimingSpeed = cam().verticalAimingSpeed = 100;
    const float before = cam().angleH();
    Look({10, 0});
    EXPECT_NEAR(std::fmod(cam().angleH() - before + 360.f, 360.f), 10, 1e-2f);
  }
}

TEST_F(OrbitCameraTest, TurningLeftWrapsTheYawIntoOneRevolution) {
  Load(Scene());
  Frames(1);
  Look({-90, 0});
  EXPECT_NEAR(cam().angleH(), 270, 1e-3f);
  Look({100, 0});
  EXPECT_NEAR(cam().angleH(), 10, 1e-3f);
}

TEST_F(OrbitCameraTest, FlyingUsesItsOwnPitchLimit) {
  Load(Scene());
  Frames(1);
  Look({0, 80});
  EXPECT_FLOAT_EQ(cam().angleV(), 30) << "walking limit";
  hero().flying = true;
  Look({0, 80});
  EXPECT_FLOAT_EQ(cam().angleV(), 60) << "flying limit";
  // Back on the ground (or aiming from the air) the view comes down to the walking limit over a
  // quarter of a second, not in one frame.
  hero().flying = false;
  hero().aiming = true;
  Frames(1);
  EXPECT_NEAR(cam().angleV(), 60 - 120 * 0.02f, 1e-3f) << "the view swung down at once";
  Look({0, 10});
  EXPECT_LT(cam().angleV(), 60 - 120 * 0.02f) << "looking up does not hold it above the limit";
  Frames(20);
  EXPECT_FLOAT_EQ(cam().angleV(), 30) << "the walking limit holds again";
  hero().aiming = false;
  Look({0, -200});
  EXPECT_FLOAT_EQ(cam().angleV(), -60);
}

TEST_F(OrbitCameraTest, AimingMovesToTheAimOffsetsAndSprintingWidensTheView) {
  Load(Scene());
  Frames(1);
  const float fov = engine.Find("Cam")->GetComponent<Camera>()->fieldOfView;
  hero().aiming = true;
  Frames(100);
  const Vec3 aimPivot(0.5f, 1.6f, 0);
  EXPECT_NEAR(glm::length(camPos() - aimPivot), glm::length(Vec3(0.3f, 0.1f, -1)), 1e-2f);
  // The hero backs the lens off by writing the depth alone.
  cam().aimCamOffset.z = -5;
  Frames(100);
  EXPECT_NEAR(camPos().z, -5, 1e-2f);

  hero().aiming = false;
  hero().sprinting = true;
  Frames(100);
  EXPECT_NEAR(engine.Find("Cam")->GetComponent<Camera>()->fieldOfView, cam().sprintFOV, 1e-2f);
  hero().sprinting = false;
  Frames(100);
  EXPECT_NEAR(engine.Find("Cam")->GetComponent<Camera>()->fieldOfView, fov, 1e-2f);
}

TEST_F(OrbitCameraTest, FollowsTheTargetAndHoldsStillWhileTimeIsStopped) {
  Load(Scene());
  Frames(1);
  engine.Find("Hero")->transform().SetPosition({10, 0, 5});
  Frames(1);
  EXPECT_NEAR(camPos().x, 10, 1e-3f);
  EXPECT_NEAR(camPos().z, 5 - 3.5f, 1e-3f);
  engine.SetTimeScale(0);
  const Vec3 before = camPos();
  Look({45, 0});
  EXPECT_EQ(camPos(), before);
  EXPECT_FLOAT_EQ(cam().angleH(), 0);
}

}  // namespace
}  // namespace vigil::test
