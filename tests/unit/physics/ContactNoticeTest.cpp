// Trigger and collision notices: who hears them, when, in which order, and what a pair reports
// when one side leaves the world.
#include "unit/physics/PhysicsTestSupport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TriggerOverlap.h"

namespace vigil::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ContactNoticeTest : public PhysicsTest {
 protected:
  // A static trigger zone at the origin and a kinematic mover outside it.
  void LoadZoneAndMover(const std::string& moverExtra = "") {
    Load(R"({"name":"Zone","components":[{"type":"BoxCollider","isTrigger":true,"size":[2,2,2]},{"type":"NoticeRecorder"}]},
            {"name":"Mover","transform":{"position":[5,0,0]},"components":[{"type":"Rigidbody","isKinematic":true},
              {"type":"SphereCollider","radius":0.5},{"type":"NoticeRecorder"}])" +
         moverExtra + "}");
  }
  void MoveTo(const std::string& path, Vec3 p) {
    Obj(path).transform().SetPosition(p);
    engine.Frame(0.02f);
  }
};

TEST_F(ContactNoticeTest, TriggerReportsEntryAndExitOncePerOverlap) {
  LoadZoneAndMover();
  engine.Frame(0.02f);
  EXPECT_THAT(NoticeLog(), IsEmpty());
  MoveTo("Mover", {0.5f, 0, 0});
  MoveTo("Mover", {0, 0, 0});  // still inside: nothing new
  Run(0.2f);
  EXPECT_THAT(NoticeLog(), ElementsAre("Zone:enter:Mover", "Mover:enter:Zone"));
  MoveTo("Mover", {5, 0, 0});
  Run(0.1f);
  EXPECT_THAT(NoticeLog(), ElementsAre("Zone:enter:Mover", "Mover:enter:Zone", "Zone:exit:Mover", "Mover:exit:Zone"));
}

TEST_F(ContactNoticeTest, TriggerNeedsABodyOnOneSide) {
  Load(R"({"name":"Zone","components":[{"type":"BoxCollider","isTrigger":true,"size":[2,2,2]},{"type":"NoticeRecorder"}]},
          {"name":"Post","transform":{"position":[5,0,0]},"components":[{"type":"BoxCollider"},{"type":"NoticeRecorder"}]})");
  MoveTo("Post", {0, 0, 0});
  Run(0.1f);
  EXPECT_THAT(NoticeLog(), IsEmpty());
}

TEST_F(ContactNoticeTest, BodyObjectHearsForColliderBelowIt) {
  Load(R"({"name":"Zone","components":[{"type":"BoxCollider","isTrigger":true,"size":[2,2,2]},{"type":"NoticeRecorder"}]},
          {"name":"Hero","transform":{"position":[5,0,0]},
           "components":[{"type":"Rigidbody","isKinematic":true},{"type":"NoticeRecorder"}],
           "children":[{"name":"Fist","components":[{"type":"SphereCollider","radius":0.3},{"type":"NoticeRecorder"}]}]})");
  MoveTo("Hero", {0, 0, 0});
  engine.Frame(0.02f);
  EXPECT_THAT(NoticeLog(), ElementsAre("Zone:enter:Fist", "Fist:enter:Zone", "Hero:enter:Zone"));
}

TEST_F(ContactNoticeTest, CollisionEntryWithWaterOnceWhileResting) {
  Load(R"({"name":"Water","tag":"Water","transform":{"position":[0,-0.5,0]},
            "components":[{"type":"BoxCollider","size":[20,1,20]},{"type":"NoticeRecorder"}]},
          {"name":"Hero","transform":{"position":[0,2,0]},
            "components":[{"type":"Rigidbody"},{"type":"BoxCollider"},{"type":"NoticeRecorder"}]})");
  Run(2);
  ASSERT_THAT(NoticeLog(), ElementsAre("Water:collide:Hero", "Hero:collide:Water"));
  const Collision& c = Get<NoticeRecorder>("Hero").lastCollision;
  EXPECT_TRUE(c.collider->CompareTag("Water"));
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.gameObject, &Obj("Water"));
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_GT(c.contacts[0].normal.y, 0.9f);  // pushes the hero up, away from the water
  EXPECT_NEAR(c.contacts[0].point.y, 0, 0.05f);
  const Collision& w = Get<NoticeRecorder>("Water").lastCollision;
  EXPECT_EQ(w.rigidbody, &Get<Rigidbody>("Hero"));
  EXPECT_LT(w.contacts[0].normal.y, -0.9f);
}

TEST_F(ContactNoticeTest, LayerMatrixFiltersContactsAndNotices) {
  std::string err;
  ASSERT_TRUE(engine.mutableProject().LoadJson(R"({"ignoreCollisions":[["Water","Road"]]})", "p", err)) << err;
  Load(R"({"name":"Road","layer":"Road","transform":{"position":[0,-0.5,0]},
            "components":[{"type":"BoxCollider","size":[20,1,20]},{"type":"NoticeRecorder"}]},
          {"name":"Drop","layer":"Water","transform":{"position":[0,2,0]},
            "components":[{"type":"Rigidbody"},{"type":"BoxCollider"},{"type":"NoticeRecorder"}]})");
  Run(1);
  EXPECT_LT(Obj("Drop").transform().position().y, -1);
  EXPECT_THAT(NoticeLog(), IsEmpty());
}

TEST_F(ContactNoticeTest, NoticesOfOneStepFollowRegistrationOrder) {
  // Three zones entered in the same step; exits go out before entries.
  for (int run = 0; run < 2; ++run) {
    NoticeLog().clear();
    Load(R"({"name":"B","components":[{"type":"BoxCollider","isTrigger":true},{"type":"NoticeRecorder"}]},
            {"name":"A","components":[{"type":"BoxCollider","isTrigger":true},{"type":"NoticeRecorder"}]},
            {"name":"Old","transform":{"position":[9,0,0]},"components":[{"type":"BoxCollider","isTrigger":true}]},
            {"name":"Mover","transform":{"position":[9,0,0]},"components":[{"type":"Rigidbody","isKinematic":true},
              {"type":"SphereCollider","radius":0.2},{"type":"NoticeRecorder"}]})");
    engine.Frame(0.02f);
    ASSERT_THAT(NoticeLog(), ElementsAre("Mover:enter:Old"));
    NoticeLog().clear();
    MoveTo("Mover", {0, 0, 0});
    EXPECT_THAT(NoticeLog(), ElementsAre("Mover:exit:Old", "B:enter:Mover", "Mover:enter:B", "A:enter:Mover",
                                         "Mover:enter:A"));
  }
}

// Entries told ahead of the step are the step's own: told once, only for real overlaps, and the
// pair is followed from there (an exit at the step when it parted meanwhile).
TEST_F(ContactNoticeTest, TriggerEntriesToldBeforeTheFirstStepAreNotToldAgain) {
  for (bool partBeforeTheStep : {false, true}) {
    SCOPED_TRACE(partBeforeTheStep ? "parted before the step" : "still inside at the step");
    LoadZoneAndMover(R"(},{"name":"Far","transform":{"position":[0,0,1.6]},"components":[{"type":"Rigidbody","isKinematic":true},
              {"type":"SphereCollider","radius":0.5},{"type":"NoticeRecorder"}])");
    NoticeLog().clear();
    Obj("Mover").transform().SetPosition({0.5f, 0, 0});
    Collider& zone = *Obj("Zone").GetComponent<Collider>();
    const uint64_t steps = PhysicsWorld::Get().stepCount();
    PhysicsWorld::Get().ReportTriggerEntries(zone);
    PhysicsWorld::Get().ReportTriggerEntries(zone);  // already touching: nothing new
    EXPECT_EQ(PhysicsWorld::Get().stepCount(), steps);
    EXPECT_THAT(NoticeLog(), ElementsAre("Zone:enter:Mover", "Mover:enter:Zone"));  // Far is 0.1 off
    if (partBeforeTheStep) Obj("Mover").transform().SetPosition({5, 0, 0});
    Run(0.1f);
    if (partBeforeTheStep) {
      EXPECT_THAT(NoticeLog(), ElementsAre("Zone:enter:Mover", "Mover:enter:Zone", "Zone:exit:Mover", "Mover:exit:Zone"));
    } else {
      EXPECT_THAT(NoticeLog(), ElementsAre("Zone:enter:Mover", "Mover:enter:Zone"));
    }
  }
}

// What a pair reports when one side leaves the world: nothing. Coming back while still
// overlapping is a fresh entry.
TEST_F(ContactNoticeTest, VanishedPairIsForgottenSilentlyAndReentersFresh) {
  using Step = std::function<void(ContactNoticeTest&, GameObject& mover)>;
  struct Case {
    const char* name;
    Step remove, restore;
  };
  const Case cases[] = {
      {"collider disabled", [](auto&, GameObject& m) { m.GetComponent<SphereCollider>()->SetEnabled(false); },
       [](auto&, GameObject& m) { m.GetComponent<SphereCollider>()->SetEnabled(true); }},
      {"object deactivated", [](auto&, GameObject& m) { m.SetActive(false); },
       [](auto&, GameObject& m) { m.SetActive(true); }},
      {"body disabled (collider turns static)", [](auto&, GameObject& m) { m.GetComponent<Rigidbody>()->SetEnabled(false); },
       [](auto&, GameObject& m) { m.GetComponent<Rigidbody>()->SetEnabled(true); }},
      {"zone destroyed", [this](auto&, GameObject&) { engine.Destroy(&Obj("Zone")); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadZoneAndMover();
    MoveTo("Mover", {0, 0, 0});
    NoticeLog().clear();
    GameObject& mover = Obj("Mover");
    c.remove(*this, mover);
    Run(0.1f);
    EXPECT_THAT(NoticeLog(), IsEmpty());
    if (!c.restore) continue;
    c.restore(*this, mover);
    Run(0.1f);
    EXPECT_THAT(NoticeLog(), ElementsAre("Zone:enter:Mover", "Mover:enter:Zone"));
  }
}

TEST_F(ContactNoticeTest, ChangingTheWorldInsideANoticeIsSafe) {
  // The first zone's handler switches off the second zone and the mover's other collider, and
  // switches on a third zone that the mover already overlaps: the removed ones say nothing, the
  // new one enters at the next step.
  Load(R"({"name":"Z1","components":[{"type":"BoxCollider","isTrigger":true},{"type":"NoticeRecorder"}]},
          {"name":"Z2","components":[{"type":"BoxCollider","isTrigger":true},{"type":"NoticeRecorder"}]},
          {"name":"Z3","components":[{"type":"BoxCollider","isTrigger":true,"enabled":false},{"type":"NoticeRecorder"}]},
          {"name":"Mover","transform":{"position":[9,0,0]},"components":[{"type":"Rigidbody","isKinematic":true},
            {"type":"SphereCollider","radius":0.2},{"type":"NoticeRecorder"}]})");
  engine.Frame(0.02f);
  NoticeRecorder::OnNotice() = [this](NoticeRecorder& self, Collider&) {
    if (self.name() != "Z1") return;
    Get<BoxCollider>("Z2").SetEnabled(false);
    Get<BoxCollider>("Z3").SetEnabled(true);
    Get<Rigidbody>("Mover").SetKinematic(false);
    Get<Rigidbody>("Mover").SetUseGravity(false);
  };
  MoveTo("Mover", {0, 0, 0});
  EXPECT_THAT(NoticeLog(), ElementsAre("Z1:enter:Mover", "Mover:enter:Z1"));
  NoticeRecorder::OnNotice() = nullptr;
  engine.Frame(0.02f);
  EXPECT_THAT(NoticeLog(), ElementsAre("Z1:enter:Mover", "Mover:enter:Z1", "Mover:enter:Z3", "Z3:enter:Mover"));
}

// Moving kinematic bodies' bounds reach ahead of them in the broad phase: a fast one (a car's
// pace) still enters a trigger at the step its shape first overlaps, and leaves at the step the
// shapes part, though its bounds overlap the zone before and after.
TEST_F(ContactNoticeTest, FastKinematicMoverEntersAndLeavesAtTheStepsItsShapeDoes) {
  LoadZoneAndMover();  // overlapping while |x| < 1.5
  std::vector<int> heard;
  for (int k = 1; k <= 70; ++k) {
    const size_t before = NoticeLog().size();
    MoveTo("Mover", {5 - 0.12f * static_cast<float>(k), 0, 0});  // 6 units/s
    if (NoticeLog().size() != before) heard.push_back(k);
  }
  EXPECT_THAT(heard, ElementsAre(30, 55)) << "in at x = 1.4, out at x = -1.6";
  EXPECT_THAT(NoticeLog(), ElementsAre("Zone:enter:Mover", "Mover:enter:Zone", "Zone:exit:Mover", "Mover:exit:Zone"));
}

// The frame that loads a scene does its first step's one-off work ahead (pairs searched, contact
// tests made): that step still tells each overlap once.
TEST_F(ContactNoticeTest, AWarmedUpWorldTellsItsFirstOverlapsOnce) {
  Load(R"({"name":"Zone","components":[{"type":"BoxCollider","isTrigger":true,"size":[2,2,2]},{"type":"NoticeRecorder"}]},
          {"name":"Mover","components":[{"type":"Rigidbody","isKinematic":true},
            {"type":"SphereCollider","radius":0.5},{"type":"NoticeRecorder"}]})");
  engine.Frame(0.01f);  // the load frame: no step yet
  EXPECT_THAT(NoticeLog(), IsEmpty());
  Run(0.1f);
  EXPECT_THAT(NoticeLog(), ElementsAre("Zone:enter:Mover", "Mover:enter:Zone"));
}

// A district's waypoint: a body frozen in place for its sphere trigger's sake. A walker's capsule
// passing right through the sphere's centre enters and leaves once; the frozen body never moves,
// and falls once it is free again.
TEST_F(ContactNoticeTest, AFrozenBodysTriggerMeetsACapsuleThroughItsCentre) {
  Load(R"({"name":"Waypoint","transform":{"position":[0,1,0]},"components":[
            {"type":"Rigidbody","constraints":126},{"type":"SphereCollider","isTrigger":true,"radius":0.6},
            {"type":"NoticeRecorder"}]},
          {"name":"Walker","transform":{"position":[4,0,0]},"components":[{"type":"Rigidbody","isKinematic":true},
            {"type":"CapsuleCollider","center":[0,0.9,0],"radius":0.3,"height":1.8},{"type":"NoticeRecorder"}]})");
  Run(0.1f);
  for (float x = 4; x >= -4; x -= 0.25f) MoveTo("Walker", {x, 0, 0});
  Run(0.1f);
  EXPECT_THAT(NoticeLog(), ElementsAre("Waypoint:enter:Walker", "Walker:enter:Waypoint", "Waypoint:exit:Walker",
                                       "Walker:exit:Waypoint"));
  Rigidbody* body = Obj("Waypoint").GetComponent<Rigidbody>();
  EXPECT_EQ(Obj("Waypoint").transform().position(), Vec3(0, 1, 0));
  EXPECT_EQ(body->velocity(), Vec3(0));
  body->SetConstraints(0);
  Run(0.5f);
  EXPECT_LT(Obj("Waypoint").transform().position().y, 0.f);
}

// A car spawned on a lane waypoint stands over the centre of the waypoint's sphere trigger (a
// pair Bullet's general test settles by its penetration search): it is inside at once, and
// out on the step its front face clears the sphere.
TEST_F(ContactNoticeTest, ABoxOverASphereTriggersCentreIsInsideUntilItsFaceClearsIt) {
  Load(R"({"name":"Waypoint","components":[
            {"type":"Rigidbody","constraints":126},{"type":"SphereCollider","isTrigger":true,"radius":3},
            {"type":"NoticeRecorder"}]},
          {"name":"Car","components":[{"type":"Rigidbody","isKinematic":true},
            {"type":"BoxCollider","size":[2,1.5,4]},{"type":"NoticeRecorder"}]})");
  Run(0.1f);
  EXPECT_THAT(NoticeLog(), ElementsAre("Waypoint:enter:Car", "Car:enter:Waypoint"));
  int out = -1;
  for (int k = 1; k <= 20 && out < 0; ++k) {
    MoveTo("Car", {0, 0, 0.3f * static_cast<float>(k)});
    if (NoticeLog().size() > 2) out = k;
  }
  EXPECT_EQ(out, 17) << "the face at z = 0.3 k - 2 passes the sphere's edge at 3";
  EXPECT_THAT(NoticeLog(), ElementsAre("Waypoint:enter:Car", "Car:enter:Waypoint", "Waypoint:exit:Car",
                                       "Car:exit:Waypoint"));
}

// Notices go only to the classes that handle them, which includes handling them through a base.
class ExitCounter : public Component {
 public:
  void OnTriggerExit(Collider&) override { ++exits; }
  int exits = 0;
};
class ExitCounterHeir final : public ExitCounter {};

TEST_F(ContactNoticeTest, AClassHearsTheNoticesItOrItsBasesHandle) {
  TypeRegistry::Register<ExitCounterHeir>("ExitCounterHeir");
  const TypeInfo* heir = TypeRegistry::Find("ExitCounterHeir");
  ASSERT_NE(heir, nullptr);
  EXPECT_FALSE(heir->hearsContacts[0]);
  EXPECT_TRUE(heir->hearsContacts[1]);
  EXPECT_FALSE(heir->hearsContacts[2]);
  LoadZoneAndMover();
  Obj("Mover").AddComponent<ExitCounterHeir>();
  MoveTo("Mover", {0, 0, 0});
  MoveTo("Mover", {5, 0, 0});
  Run(0.1f);
  EXPECT_EQ(Obj("Mover").GetComponent<ExitCounterHeir>()->exits, 1);
  EXPECT_THAT(NoticeLog(), ElementsAre("Zone:enter:Mover", "Mover:enter:Zone", "Zone:exit:Mover", "Mover:exit:Zone"));
}

// The box is Bullet's: an inner box grown by the margin, so its edges are rounded.
TEST(SphereBoxDistance, OutsideAtFacesAndRoundedEdgesInsideThroughTheNearestFace) {
  struct Case {
    btVector3 centre;
    float distance;
    btVector3 normal, onBox;
  };
  const float r2 = std::sqrt(0.5f);
  const Case cases[] = {
      {{4, 0, 0}, 1.5f, {1, 0, 0}, {1.5f, 0, 0}},
      {{3, 3, 0}, std::sqrt(8.f) - 1.5f, {r2, r2, 0}, {1 + 0.5f * r2, 1 + 0.5f * r2, 0}},
      {{0.8f, 0, 0.2f}, -1.7f, {1, 0, 0}, {1.5f, 0, 0.2f}},
      {{0, 0, -0.9f}, -1.6f, {0, 0, -1}, {0, 0, -1.5f}},
      {{0, 0, 0}, -2.5f, {1, 0, 0}, {1.5f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.centre.x() << "," << c.centre.y() << "," << c.centre.z());
    btVector3 normal, onBox;
    EXPECT_NEAR(SphereBoxDistance(c.centre, 1, btVector3(1, 1, 1), 0.5f, normal, onBox), c.distance, 1e-5f);
    EXPECT_LT((normal - c.normal).length(), 1e-5f);
    EXPECT_LT((onBox - c.onBox).length(), 1e-5f);
  }
}

}  // namespace
}  // namespace vigil::test
