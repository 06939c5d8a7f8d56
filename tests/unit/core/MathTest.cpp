#include <gtest/gtest.h>

#include <LinearMath/btScalar.h>

#include <cmath>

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

// The inverse trigonometry the simulation reads is computed in double and rounded, so that it is
// the same float on every architecture: exact where the answer is a rounded constant, within an
// ulp of the float functions elsewhere, NaN outside the domain as theirs are.
TEST(Math, InverseTrigonometryIsTheRoundedDoubleOne) {
  const float pi = 3.14159265358979f, halfPi = 1.57079632679490f;
  struct Case {
    const char* what;
    float got, want;
  };
  const Case exact[] = {
      {"acos 1", math::Acos(1), 0},          {"acos -1", math::Acos(-1), pi},
      {"acos 0", math::Acos(0), halfPi},     {"asin 1", math::Asin(1), halfPi},
      {"asin -1", math::Asin(-1), -halfPi},  {"asin 0", math::Asin(0), 0},
      {"atan2 up", math::Atan2(1, 0), halfPi}, {"atan2 down", math::Atan2(-1, 0), -halfPi},
      {"atan2 left", math::Atan2(0, -1), pi},  {"atan2 left below", math::Atan2(-0.f, -1), -pi},
      {"atan2 right", math::Atan2(0, 1), 0},   {"atan2 origin", math::Atan2(0, 0), 0},
      {"atan2 diagonal", math::Atan2(-2, -2), -2.35619449019234f},
  };
  for (const Case& c : exact) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_TRUE(std::signbit(math::Asin(-0.f)));
  EXPECT_TRUE(std::signbit(math::Atan2(-0.f, 1)));
  EXPECT_TRUE(std::isnan(math::Acos(1.0001f)));
  EXPECT_TRUE(std::isnan(math::Asin(-1.0001f)));
  for (int i = -100; i <= 100; ++i) {
    const float u = static_cast<float>(i) / 100.f * 0.999f, y = u * 7.f, x = 3.f - u * 5.f;
    EXPECT_NEAR(math::Acos(u), std::acos(u), 2.4e-7f) << u;
    EXPECT_NEAR(math::Asin(u), std::asin(u), 2.4e-7f) << u;
    EXPECT_NEAR(math::Atan2(y, x), std::atan2(y, x), 4.8e-7f) << y << "," << x;
  }
  // Slerp is glm's, step for step, with this arc cosine: the short way round, and linear where
  // the ends almost meet.
  const Quat a = math::Euler({10, 80, -30});
  for (const Quat& b : {math::Euler({-20, 170, 5}), -math::Euler({-20, 170, 5}), a, -a,
                        math::Euler({10, 80.0001f, -30})}) {
    for (float t : {0.f, 0.3f, 1.f}) {
      const Quat got = math::Slerp(a, b, t), want = glm::slerp(a, b, t);
      EXPECT_LT(glm::length(glm::vec4(got.x - want.x, got.y - want.y, got.z - want.z, got.w - want.w)),
                1e-6f) << t;
    }
  }
}

// The C library's float entry points are this program's too: at these arguments glibc's own
// acosf and atan2f give another float than the rounded double (on x86-64 and on aarch64 alike),
// so a call that reached them would show here. Bullet's constraints call them so.
TEST(Math, TheCLibrarysFloatInverseTrigonometryIsOurs) {
  volatile float args[] = {0x1.c706dp-3f, -0x1.49b44cp-1f, -0x1.acd54p+1f, -0x1.5b8dcp+1f,
                           0x1.cb4f8p+1f, 0x1.f25678p+2f};
  EXPECT_EQ(acosf(args[0]), math::Acos(args[0]));
  EXPECT_EQ(acosf(args[1]), math::Acos(args[1]));
  EXPECT_EQ(atan2f(args[2], args[3]), math::Atan2(args[2], args[3]));
  EXPECT_EQ(atan2f(args[4], args[5]), math::Atan2(args[4], args[5]));
  EXPECT_EQ(btAtan2(args[4], args[5]), math::Atan2(args[4], args[5]));
  EXPECT_EQ(std::acos(args[1]), math::Acos(args[1]));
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
