#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestEngine.h"

namespace vigil {
namespace {

// A walk clip whose root moves 2 units a second forward drives a dynamic capsule over a floor:
// the body takes the horizontal velocity while gravity keeps it on the ground.
TEST(RootMotion, WalksADynamicBodyAcrossTheGroundUnderGravity) {
  test::TestEngine engine;
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[
    {"name":"Floor","static":true,"transform":{"position":[0,-0.5,0]},
     "components":[{"type":"BoxCollider","size":[40,1,40]}]},
    {"name":"Walker","transform":{"position":[0,1.5,0]},
     "components":[{"type":"Rigidbody","mass":70,"constraints":112},
                   {"type":"CapsuleCollider","radius":0.3,"height":1.8,"center":[0,0.9,0]},
                   {"type":"Animator","applyRootMotion":true}]}]})", "t"));
  GameObject* walker = engine.Find("Walker");
  std::string err;
  auto controller = AnimatorController::FromJson(R"({
    "parameters": [],
    "clips": {"Walk": {"length": 1, "loop": true, "rootMotion": {"velocity": [0, 0, 2]}}},
    "states": [{"name": "Walk", "clip": "Walk"}]})", "walk", err);
  ASSERT_TRUE(controller) << err;
  walker->GetComponent<Animator>()->SetController(controller);

  for (int i = 0; i < 120; ++i) engine.Frame(1.f / 60);  // 2 s
  Vec3 p = walker->transform().position();
  EXPECT_NEAR(p.z, 4.0f, 0.6f);   // walked about 2 s x 2 units/s
  EXPECT_NEAR(p.y, 0.0f, 0.05f);  // fell onto the floor and stays on it
  EXPECT_NEAR(p.x, 0.0f, 0.05f);
  Vec3 v = walker->GetComponent<Rigidbody>()->velocity();
  EXPECT_NEAR(v.z, 2.0f, 0.2f);
  EXPECT_NEAR(v.y, 0.0f, 0.2f);
}

}  // namespace
}  // namespace vigil
