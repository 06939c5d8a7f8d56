// Bodies: who moves whom, flags, constraints, forces, moves, compound membership.
#include "unit/physics/PhysicsTestSupport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"

namespace vigil::test {
namespace {

// Adds nothing to PhysicsTest; it gives these cases their own suite name, with the notice log and
// callback reset before each test.
class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, GravityAndKinematicFlagsDecideWhoFalls) {
  struct Case {
    // JSON of the one component that varies between cases, spliced into the scene ahead of the box
    // collider.
    const char* body;
    bool falls;
  };
  const Case cases[] = {
      {R"({"type":"Rigidbody"})", true},
      {R"({"type":"Rigidbody","useGravity":false})", false},
      {R"({"type":"Rigidbody","isKinematic":true})", false},
      {R"({"type":"Rigidbody","constraints":4})", false},  // position Y frozen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // A fresh scene for each case, so no fall or velocity carries over from the case before.
    Load(R"({"name":"Box","transform":{"position":[0,5,0]},"components":[)" + std::string(c.body) +
         R"(,{"type":"BoxCollider"}]})");
    Run(0.5f);
    float y = Obj("Box").transform().position().y;
    if (c.falls) {
      // Comes to about 3.77. Stepping in 0.02 s pieces lands some 0.05 lower than this formula,
      // which the tolerance absorbs.
      EXPECT_NEAR(y, 5 - 0.5f * 9.81f * 0.25f, 0.15f);  // free fall for half a second
    } else {
      EXPECT_FLOAT_EQ(y, 5);
    }
  }
}

TEST_F(RigidbodyTest, DynamicBodyRestsOnFloorAndWritesItsPose) {
  Load(Floor() + R"(,{"name":"Box","transform":{"position":[0,3,0],"rotation":[0,30,0]},
       "components":[{"type":"Rigidbody"},{"type":"BoxCollider"}]})");
  Run(3);
  Transform& t = Obj("Box").transform();
  // Half the unit box's height above the floor top at y = 0. The 30 degree turn about Y must
  // survive the landing too.
  EXPECT_NEAR(t.position().y, 0.5f, 0.03f);
  EXPECT_NEAR(t.eulerAngles().y, 30, 0.5f);
  EXPECT_LT(glm::length(Get<Rigidbody>("Box").velocity()), 0.05f);
}

TEST_F(RigidbodyTest, PositionSetByHandAfterTheBodyMovedItInTheSameFrameIsKept) {
  // The step writes the falling box's pose; a teleport in the same frame, before anything reads
  // the pose, must still move the body.
  Load(R"({"name":"Box","transform":{"position":[0,5,0]},"components":[{"type":"Rigidbody"},{"type":"BoxCollider"}]})");
  engine.Frame(0.02f);
  Obj("Box").transform().SetPosition({10, 20, 0});
  engine.Frame(0.02f);
  EXPECT_NEAR(Obj("Box").transform().position().x, 10, 1e-3f);
  // The body goes on falling from the new place, but by less than 0.01 in one step, so 0.05 tells
  // a kept teleport from one lost to the old pose near y = 5.
  EXPECT_NEAR(Obj("Box").transform().position().y, 20, 0.05f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirUnits) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one step of AddForce(10, 0, 0) on a 2 kg body
  };
  // Expected values are 0.1, 0.2, 5 and 10: Force and Impulse divide by the 2 kg mass, while Force
  // and Acceleration also scale by the 0.02 s step.
  const Case cases[] = {
      {ForceMode::Force, 10.f / 2 * 0.02f},
      {ForceMode::Acceleration, 10.f * 0.02f},
      {ForceMode::Impulse, 10.f / 2},
      {ForceMode::VelocityChange, 10.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Load(R"({"name":"Box","components":[{"type":"Rigidbody","mass":2,"useGravity":false},{"type":"SphereCollider"}]})");
    engine.Frame(0.02f);
    Get<Rigidbody>("Box").AddForce({10, 0, 0}, c.mode);
    engine.Frame(0.02f);
    // The tolerance is 2% of the expected value, so 0.002 for Force and 0.2 for VelocityChange.
    EXPECT_NEAR(Get<Rigidbody>("Box").velocity().x, c.expected, c.expected * 0.02f);
  }
}

TEST_F(RigidbodyTest, DragSlowsAndRotationFreezeHoldsAgainstTorque) {
  Load(R"({"name":"Box","components":[{"type":"Rigidbody","useGravity":false,"drag":1,"constraints":112},
       {"type":"BoxCollider"}]})");
  auto& rb = Get<Rigidbody>("Box");
  rb.SetVelocity({4, 0, 0});
  // VelocityChange leaves mass out of it, so without the freeze this would be a very visible spin.
  rb.AddTorque({0, 50, 0}, ForceMode::VelocityChange);
  Run(1);
  // 1 / (1 + 1 x 0.02) per step for 50 steps.
  EXPECT_NEAR(rb.velocity().x, 4 * std::pow(1 / 1.02f, 50.f), 0.05f);
  EXPECT_NEAR(glm::length(rb.angularVelocity()), 0, 1e-4f);
  EXPECT_NEAR(math::Angle(Obj("Box").transform().rotation(), Quat(1, 0, 0, 0)), 0, 0.01f);
}

TEST_F(RigidbodyTest, MoveRotationTurnsDynamicBodyAtNextStep) {
  Load(Floor() + R"(,{"name":"Hero","transform":{"position":[0,1,0]},
       "components":[{"type":"Rigidbody","constraints":112},{"type":"BoxCollider"}]})");
  // The box starts with its underside 0.5 above the floor and needs about 0.32 s to land, so it is
  // at rest before it is turned.
  Run(0.5f);
  auto& rb = Get<Rigidbody>("Hero");
  Quat target = math::Euler({0, 90, 0});
  // The constraints value is the one that withstood torque in the drag test; a direct MoveRotation
  // must still turn the body.
  rb.MoveRotation(target);
  EXPECT_NEAR(math::Angle(rb.rotation(), target), 0, 0.01f);  // reads back before the step
  engine.Frame(0.02f);
  EXPECT_NEAR(math::Angle(Obj("Hero").transform().rotation(), target), 0, 0.05f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsTransformAndPushesDynamicOnes) {
  // Box face at 0.5 and ball edge at 1.1 leave a gap of 0.1 wait-free travel before contact;
  // without gravity the ball stays level with the pusher.
  Load(R"({"name":"Pusher","components":[{"type":"Rigidbody","isKinematic":true},{"type":"BoxCollider"}]},
          {"name":"Ball","transform":{"position":[1.6,0,0]},
           "components":[{"type":"Rigidbody","useGravity":false},{"type":"SphereCollider"}]})");
  Transform& pusher = Obj("Pusher").transform();
  for (int i = 0; i < 25; ++i) {
    pusher.SetPosition(pusher.position() + Vec3(0.04f, 0, 0));
    engine.Frame(0.02f);
  }
  EXPECT_NEAR(pusher.position().x, 1, 1e-5f);  // nothing pushed the kinematic body back
  // The pusher's face ends at 1.5, so a ball of radius 0.5 pushed clear sits at 2 or beyond; 0.05
  // is left for overlap at the contact.
  EXPECT_GT(Obj("Ball").transform().position().x, 1.95f);
  EXPECT_GT(Get<Rigidbody>("Pusher").velocity().x, 1.9f);  // 0.04 per 0.02 s step
}

TEST_F(RigidbodyTest, KinematicMovePositionLandsOnTransformAfterStep) {
  Load(R"({"name":"Door","components":[{"type":"Rigidbody","isKinematic":true},{"type":"BoxCollider"}]})");
  engine.Frame(0.02f);
  Get<Rigidbody>("Door").MovePosition({0, 2, 0});
  // A move is only a request until the step: the transform still reads the old place here.
  EXPECT_EQ(Obj("Door").transform().position(), Vec3(0));
  engine.Frame(0.02f);
  EXPECT_EQ(Obj("Door").transform().position(), Vec3(0, 2, 0));
}

TEST_F(RigidbodyTest, ColliderBelowBodyJoinsItUntilTheBodyGoes) {
  Load(Floor() + R"(,{"name":"Car","transform":{"position":[0,3,0]},"components":[{"type":"Rigidbody"}],
       "children":[{"name":"Wheel","transform":{"position":[2,0,0]},"components":[{"type":"SphereCollider"}]},
                   {"name":"Seat","components":[{"type":"Rigidbody","isKinematic":true}],
                    "children":[{"name":"Cushion","components":[{"type":"BoxCollider"}]}]}]})");
  engine.Frame(0.02f);
  auto& wheel = Get<SphereCollider>("Car/Wheel");
  EXPECT_EQ(wheel.attachedRigidbody(), &Get<Rigidbody>("Car"));
  // The nearest body upward wins: the cushion belongs to the seat, not to the car above it.
  EXPECT_EQ(Get<BoxCollider>("Car/Seat/Cushion").attachedRigidbody(), &Get<Rigidbody>("Car/Seat"));
  Run(3);
  // The body rests on its wheel (radius 0.5), which is offset from the body's origin.
  EXPECT_NEAR(Obj("Car/Wheel").transform().position().y, 0.5f, 0.05f);

  Get<Rigidbody>("Car").SetEnabled(false);
  engine.Frame(0.02f);
  EXPECT_EQ(wheel.attachedRigidbody(), nullptr);
  // Read after the frame that took the body out, so the exact comparison below covers only the
  // time the wheel spends without one.
  Vec3 before = Obj("Car/Wheel").transform().position();
  Run(0.5f);
  EXPECT_EQ(Obj("Car/Wheel").transform().position(), before);  // static now
}

TEST_F(RigidbodyTest, SwitchingKinematicOffStartsFromRest) {
  Load(R"({"name":"Bone","transform":{"position":[0,10,0]},
       "components":[{"type":"Rigidbody","isKinematic":true},{"type":"SphereCollider"}]})");
  Transform& t = Obj("Bone").transform();
  for (int i = 0; i < 10; ++i) {
    t.SetPosition(t.position() + Vec3(0.2f, 0, 0));  // animated at 10 units/s
    engine.Frame(0.02f);
  }
  Get<Rigidbody>("Bone").SetKinematic(false);
  Run(0.2f);
  // Ten moves of 0.2 end at x = 2. Had the body kept the animated 10 units/s, the 0.2 s run would
  // have carried it to about 4.
  EXPECT_NEAR(t.position().x, 2, 0.01f);
  // Free fall for 0.2 s drops it about 0.2, to near 9.8, which shows that it did become dynamic.
  EXPECT_LT(t.position().y, 9.9f);
}

}  // namespace
}  // namespace vigil::test
