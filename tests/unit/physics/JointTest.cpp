// Joints: a kinematic dragger carrying a body through a fixed joint, joints without a connected
// body, and a ragdoll switched from animated to physical.
#include "unit/physics/PhysicsTestSupport.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/tween/Tween.h"

namespace vigil::test {
namespace {

class JointTest : public PhysicsTest {
 protected:
  // The grappling hook's dragger: a new object with a kinematic body and a fixed joint.
  GameObject& MakeDragger(Vec3 at, Rigidbody* held) {
    GameObject* d = engine.CreateObject("Rigidbody dragger");
    d->transform().SetPosition(at);
    d->AddComponent<Rigidbody>()->SetKinematic(true);
    d->AddComponent<FixedJoint>()->SetConnectedBody(held);
    return *d;
  }
};

TEST_F(JointTest, DraggedBodyArrivesWhereTheTweenTookTheDragger) {
  Load(Floor() + R"(,{"name":"Thug","transform":{"position":[10,0.5,0]},
       "components":[{"type":"Rigidbody","mass":70},{"type":"BoxCollider"}]})");
  Run(0.5f);
  Transform& thug = Obj("Thug").transform();
  const Vec3 grip = thug.position() + Vec3(-0.5f, 0.2f, 0);  // the ray hit the near face
  const Vec3 offset = grip - thug.position();
  GameObject& dragger = MakeDragger(grip, &Get<Rigidbody>("Thug"));
  const Vec3 hook(0, 1.5f, 0);
  bool done = false;
  Tween::Move(dragger.transform(), hook, 10.f / 30 + 1, Ease::OutQuad, [&] { done = true; });
  for (int i = 0; i < 200 && !done; ++i) engine.Frame(0.02f);
  ASSERT_TRUE(done);
  Run(0.1f);
  EXPECT_TRUE(dragger.GetComponent<FixedJoint>()->isConnected());
  EXPECT_LT(glm::distance(thug.position() + offset, hook), 0.05f);
  EXPECT_LT(glm::length(Get<Rigidbody>("Thug").velocity()), 0.2f);

  // The shot ends: the dragger goes and the body falls.
  engine.Destroy(&dragger);
  Run(1);
  EXPECT_NEAR(thug.position().y, 0.5f, 0.05f);
}

TEST_F(JointTest, NoConnectedBodyMeansNoConstraint) {
  Load(R"({"name":"Anchor","transform":{"position":[0,5,0]},"components":[{"type":"Rigidbody","isKinematic":true},
            {"type":"FixedJoint"}]},
          {"name":"Load","transform":{"position":[0,4,0]},"components":[{"type":"Rigidbody"},{"type":"SphereCollider"}]})");
  auto& joint = Get<FixedJoint>("Anchor");
  Run(0.2f);
  EXPECT_FALSE(joint.isConnected());
  EXPECT_LT(Obj("Load").transform().position().y, 3.9f);

  joint.SetConnectedBody(&Get<Rigidbody>("Load"));
  Run(0.1f);
  float held = Obj("Load").transform().position().y;
  Run(0.5f);
  EXPECT_TRUE(joint.isConnected());
  EXPECT_NEAR(Obj("Load").transform().position().y, held, 0.02f);

  joint.SetConnectedBody(nullptr);
  Run(0.5f);
  EXPECT_FALSE(joint.isConnected());
  EXPECT_LT(Obj("Load").transform().position().y, held - 0.5f);
}

// A three-bone ragdoll, animated (kinematic) until it is let go.
constexpr const char* kRagdoll = R"({"name":"Man","transform":{"position":[0,1.5,0],"rotation":[0,0,90]},
  "components":[{"type":"Rigidbody","isKinematic":true},{"type":"CapsuleCollider","radius":0.15,"height":0.8,"center":[0,0.4,0]}],
  "children":[{"name":"Spine","transform":{"position":[0,0.8,0]},
     "components":[{"type":"Rigidbody","isKinematic":true},{"type":"CapsuleCollider","radius":0.15,"height":0.8,"center":[0,0.4,0]},
                   {"type":"ConeTwistJoint","connectedBody":{"ref":"Man"},"axis":[0,1,0]}],
     "children":[{"name":"Head","transform":{"position":[0,0.8,0]},
        "components":[{"type":"Rigidbody","isKinematic":true,"mass":0.5},{"type":"SphereCollider","radius":0.15,"center":[0,0.15,0]},
                      {"type":"ConeTwistJoint","connectedBody":{"ref":"Man/Spine"},"axis":[0,1,0]}]}]}]})";

TEST_F(JointTest, RagdollLetGoFallsAndSettlesInOnePiece) {
  Load(Floor() + "," + kRagdoll);
  Run(0.5f);
  std::vector<Rigidbody*> bones = Obj("Man").GetComponentsInChildren<Rigidbody>();
  ASSERT_EQ(bones.size(), 3u);
  EXPECT_NEAR(Obj("Man/Spine/Head").transform().position().x, -1.6f, 1e-4f);  // held by animation
  for (Rigidbody* b : bones) b->SetKinematic(false);
  Run(4);
  for (Rigidbody* b : bones) {
    SCOPED_TRACE(b->name());
    EXPECT_LT(glm::length(b->velocity()), 0.1f);
    float y = b->transform().position().y;
    EXPECT_GT(y, 0.f);
    EXPECT_LT(y, 0.5f);
  }
  // Each joint still holds its bone at its parent's end (0.8 along the parent).
  for (const char* child : {"Man/Spine", "Man/Spine/Head"}) {
    SCOPED_TRACE(child);
    Transform& c = Obj(child).transform();
    Vec3 parentEnd = c.parent()->TransformPoint({0, 0.8f, 0});
    EXPECT_LT(glm::distance(c.position(), parentEnd), 0.05f);
  }
}

// A body entering the world rebuilds its own joints only; the others keep their constraints. A
// joint moved to another body lets go of the old one at once, so that body may leave safely.
TEST_F(JointTest, BodiesEnteringOrLeavingTouchOnlyTheirOwnJoints) {
  Load(Floor() + R"(,{"name":"Post","transform":{"position":[0,3,0]},"components":[
                      {"type":"Rigidbody","isKinematic":true},{"type":"BoxCollider"}]},
                    {"name":"Lamp","transform":{"position":[0,2,0]},"components":[
                      {"type":"Rigidbody","mass":2},{"type":"SphereCollider","radius":0.2},
                      {"type":"FixedJoint","connectedBody":{"ref":"Post"}}]},
                    {"name":"Crate","transform":{"position":[3,2,0]},"components":[
                      {"type":"Rigidbody","enabled":false},{"type":"BoxCollider"},
                      {"type":"FixedJoint","connectedBody":{"ref":"Post"}}]})");
  Run(0.1f);
  auto& lamp = Get<FixedJoint>("Lamp");
  auto& crate = Get<FixedJoint>("Crate");
  ASSERT_TRUE(lamp.isConnected());
  EXPECT_FALSE(crate.isConnected()) << "its own body is not in the world";
  world().bullet().getConstraint(0)->setUserConstraintId(42);  // marks the lamp's constraint

  Get<Rigidbody>("Crate").SetEnabled(true);
  Run(0.1f);
  EXPECT_TRUE(crate.isConnected()) << "its body came in";
  ASSERT_EQ(world().bullet().getNumConstraints(), 2);
  int marked = 0;
  for (int i = 0; i < 2; ++i) marked += world().bullet().getConstraint(i)->getUserConstraintId() == 42;
  EXPECT_EQ(marked, 1) << "the lamp's joint was left alone";

  lamp.SetConnectedBody(&Get<Rigidbody>("Crate"));
  Get<Rigidbody>("Post").SetEnabled(false);  // before the step that rebuilds the lamp's joint
  Run(0.1f);
  EXPECT_TRUE(lamp.isConnected());
  EXPECT_FALSE(crate.isConnected()) << "the post is gone";
  EXPECT_EQ(world().bullet().getNumConstraints(), 1);
}

}  // namespace
}  // namespace vigil::test
