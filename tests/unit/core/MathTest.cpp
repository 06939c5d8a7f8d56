/*
 * Pins down the rotation conventions the engine relies on, with angles in degrees, and then the
 * behaviour of transforms in a hierarchy. The first two tests call the math functions directly.
 * The other two need an engine to create objects, and check that world poses survive a change of
 * parent and that change stamps notice writes made further up the chain.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "support/TestEngine.h"

namespace vigil {
namespace {

void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerRoundTripsAndTurnsTheWayAThirdPersonCameraExpects) {
  // The round trip is compared as an angle between rotations, since different Euler triples can
  // describe the same rotation.
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 180, 5), Vec3(45, 270, 0), Vec3(0, 0, 0)}) {
    Vec3 back = math::ToEuler(math::Euler(e));
    EXPECT_LT(math::Angle(math::Euler(back), math::Euler(e)), 0.01f) << e.x << "," << e.y << "," << e.z;
  }
  ExpectVec(math::Euler({0, 90, 0}) * math::Forward(), {1, 0, 0});    // yaw right
  ExpectVec(math::Euler({90, 0, 0}) * math::Forward(), {0, -1, 0});   // pitch down
  ExpectVec(math::ToEuler(math::Euler({0, -90, 0})), {0, 270, 0});
}

TEST(Math, LookRotationPointsForwardAndKeepsUp) {
  Quat q = math::LookRotation({1, 0, 1});
  ExpectVec(q * math::Forward(), glm::normalize(Vec3(1, 0, 1)));
  // The turned up axis keeps y at 1, so the rotation has no roll or tilt.
  EXPECT_NEAR((q * math::Up()).y, 1, 1e-5);
  // Looking straight up is parallel to the usual up axis, so the two directions alone do not fix a
  // sideways axis; a zero direction has no heading at all and gives the identity.
  ExpectVec(math::LookRotation({0, 1, 0}) * math::Forward(), {0, 1, 0});  // straight up
  EXPECT_EQ(math::LookRotation({0, 0, 0}), Quat(1, 0, 0, 0));
  Quat half = math::Slerp(Quat(1, 0, 0, 0), math::Euler({0, 90, 0}), 0.5f);
  EXPECT_NEAR(math::ToEuler(half).y, 45, 1e-3);
}

TEST(Math, TransformKeepsWorldPoseWhenReparented) {
  test::TestEngine engine;
  GameObject* parent = engine.CreateObject("P");
  GameObject* child = engine.CreateObject("C");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  child->transform().SetPosition({0, 0, 5});
  child->transform().SetParent(&parent->transform());
  ExpectVec(child->transform().position(), {0, 0, 5});
  // The child is offset from its parent by (-10, 0, 5). Undoing the 90 degree yaw sends world x to
  // local z and world z to minus local x, which gives (-5, 0, -10).
  ExpectVec(child->transform().localPosition(), {-5, 0, -10});
  parent->transform().SetPosition({20, 0, 0});
  // Moving the parent by 10 on x carries the child from x 0 to x 10, with its local position
  // unchanged.
  ExpectVec(child->transform().position(), {10, 0, 5});
  ExpectVec(parent->transform().InverseTransformPoint(child->transform().position()), child->transform().localPosition());
}

TEST(Math, EveryWriteAfterAStampIsReadGetsANewStamp) {
  // A system records a stamp right after its own write, with the pose not read in between;
  // whatever is written next, to the transform or above it, must show in the stamp it watches.
  test::TestEngine engine;
  GameObject* root = engine.CreateObject("Root");
  GameObject* mid = engine.CreateObject("Mid", &root->transform());
  GameObject* leaf = engine.CreateObject("Leaf", &mid->transform());
  for (GameObject* writer : {leaf, mid, root}) {
    SCOPED_TRACE(writer->name());
    leaf->transform().SetPosition({1, 2, 3});  // the system's write leaves the leaf dirty
    // Reading the position here first could bring the pose up to date and hide the case under
    // test.
    const uint64_t seen = leaf->transform().changeStamp();
    // Adding 1 on x makes this a real move whichever object is the writer.
    writer->transform().SetLocalPosition(writer->transform().localPosition() + Vec3(1, 0, 0));
    EXPECT_NE(leaf->transform().changeStamp(), seen);
  }
}

}  // namespace
}  // namespace vigil
