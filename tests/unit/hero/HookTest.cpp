#include <gtest/gtest.h>

#include <string>

#include "game/combat/LivingEntity.h"
#include "game/hero/Hook.h"
#include "game/hero/PlayerStats.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/render/LineRenderer.h"
#include "unit/hero/HeroFixture.h"

namespace vigil::test {
namespace {

// The camera is held by hand (its orbit script off) 3 units behind the hero's back at eye
// height, looking along +Z, so the view ray passes the hero first. Targets wait far below
// the road and are moved onto the ray before a shot.
constexpr Vec3 kEye{0, 1.6f, -3};

// A walker hit through the capsule on his root (no body of its own: his bones join the world only
// when he ragdolls), and a dead one whose fallen body is hit through a ragdoll bone.
const std::string kTargets = R"(,
  {"name":"Walker","layer":9,"transform":{"position":[0,-60,0]},"components":[
    {"type":"CapsuleCollider","center":[0,0.9,0],"radius":0.3,"height":1.8},{"type":"LivingEntity","Exp":20}],
   "children":[{"name":"Hips","layer":10,"transform":{"position":[0,1,0]},"components":[
     {"type":"Rigidbody","mass":10,"isKinematic":true},{"type":"CapsuleCollider","radius":0.15,"height":0.6}]}]},
  {"name":"Ragdoll","transform":{"position":[5,-60,0]},"components":[{"type":"LivingEntity","Exp":20}],
   "children":[{"name":"Hips","layer":10,"transform":{"position":[0,1,0]},"components":[
     {"type":"Rigidbody","mass":10,"isKinematic":true},{"type":"CapsuleCollider","radius":0.3,"height":1.8}]}]},
  {"name":"Wall","layer":12,"transform":{"position":[10,-60,0]},"components":[
    {"type":"BoxCollider","size":[20,40,1]}]},
  {"name":"Pillar","layer":12,"transform":{"position":[-10,-60,0]},"components":[
    {"type":"BoxCollider","size":[0.6,6,0.6]}]})";

class HookTest : public HeroTest {
 public:
  // Loads the scene, aims (the hook gear shows) and fixes the camera.
  void LoadAiming() {
    Load(0, kTargets);
    sounds.played.clear();
    hero().SetAim(true);
    Run(0.2f);
    cam().SetEnabled(false);
    Obj("Cam").transform().SetPosition(kEye);
    Obj("Cam").transform().SetRotation(Quat(1, 0, 0, 0));
    Frame();
    ASSERT_EQ(state(), States::Aim);
  }
  // Puts `name` on the view ray, `distance` ahead of the eye (its root at the ray's height
  // minus `drop`), and lets physics see it.
  void PlaceOnView(const std::string& name, float distance, float drop = 1) {
    Obj(name).transform().SetPosition(kEye + Vec3(0, -drop, distance));
    Frame();
  }
  Hook& hook() { return *Obj("Hero/HookGear").GetComponent<Hook>(); }
  LineRenderer& rope() { return *Obj("Hero/HookGear").GetComponent<LineRenderer>(); }
  Vec3 hookPos() { return Obj("Hero/HookGear").transform().position(); }
  int Draggers() {
    int n = 0;
    for (auto& o : engine.objects()) n += o->name() == "Rigidbody dragger" && !o->isDestroyQueued();
    return n;
  }
};

TEST_F(HookTest, AnEntityHitDiesAtOnceAndItsBodyArrivesAtTheHookDecelerating) {
  // Ray distance 30 (walker's capsule front or the bone's): 30 / 30 + 1 = 2 seconds. The rope
  // follows the body all the way in.
  struct Case {
    const char* target;
    bool deadBefore;  // a body already on the ground: dragged, and not paid for twice
  };
  for (const Case& c : {Case{"Walker", false}, Case{"Ragdoll", true}}) {
    const char* target = c.target;
    SCOPED_TRACE(target);
    LoadAiming();
    PlaceOnView(target, 30.3f);
    auto& entity = *Obj(target).GetComponent<LivingEntity>();
    if (c.deadBefore) {
      entity.Die();
      Frame();
    }
    const Vec3 from = hookPos();
    const int civilians = PlayerStats::CivilianKilled();
    hook().Shot();
    EXPECT_TRUE(entity.Dead);
    EXPECT_EQ(PlayerStats::CivilianKilled(), civilians + (c.deadBefore ? 0 : 1));
    EXPECT_EQ(state(), States::Shooting);
    EXPECT_FALSE(anim().enabled()) << "the pose freezes for the shot";
    EXPECT_EQ(Draggers(), 1);
    ASSERT_TRUE(rope().enabled());
    EXPECT_LT(glm::distance(rope().GetPosition(0), from), 1e-4f);
    EXPECT_NEAR(rope().GetPosition(1).z, kEye.z + 30, 0.05f);
    EXPECT_EQ(sounds.Count(Sound::Rope), 1);

    Rigidbody* body = entity.MainRig();
    ASSERT_NE(body, nullptr);
    const float start = glm::distance(body->position(), from);
    Run(1.0f);
    // Ease-out: three quarters of the way in the first half of the time.
    EXPECT_NEAR(glm::distance(body->position(), from), start * 0.25f, 1.5f);
    EXPECT_TRUE(hook().isShot());
    EXPECT_TRUE(rope().enabled());
    EXPECT_LT(glm::distance(rope().GetPosition(1), body->position()), 1.0f)
        << "the rope holds the body";
    Run(1.04f);
    EXPECT_FALSE(hook().isShot());
    EXPECT_EQ(state(), States::Aim);
    EXPECT_TRUE(anim().enabled());
    EXPECT_FALSE(rope().enabled());
    EXPECT_LT(glm::distance(body->position(), from), 1.0f) << "the body is brought to the hook";
    Frame();
    EXPECT_EQ(Draggers(), 0);
  }
}

// The pull ends two units short of the hit along the view and 0.6 off the wall's face; the rope
// runs from the hook to the hit for the whole pull.
TEST_F(HookTest, AWallHitPullsTheHeroToTwoUnitsShortAtConstantSpeedOnTheRope) {
  LoadAiming();
  PlaceOnView("Wall", 32.5f, 10);  // its near face 32 ahead of the eye, its top well above the ray
  const Vec3 target = kEye + Vec3(0, 0, 30 - 0.6f);
  const float seconds = glm::distance(hookPos(), target) / 15 + 2;
  hook().Shot();
  EXPECT_EQ(state(), States::Shooting);
  ASSERT_TRUE(rope().enabled());
  EXPECT_NEAR(rope().GetPosition(1).z, kEye.z + 32, 0.05f) << "fixed where the hook struck";
  EXPECT_FALSE(hips().isKinematic()) << "the ragdoll hangs from the hook";
  EXPECT_FLOAT_EQ(cam().aimCamOffset.z, -5);
  ASSERT_EQ(Draggers(), 1);
  GameObject* dragger = nullptr;
  for (auto& o : engine.objects())
    if (o->name() == "Rigidbody dragger") dragger = o.get();
  EXPECT_EQ(dragger->GetComponent<FixedJoint>()->connectedBody(), &hips());
  const Vec3 start = dragger->transform().position();

  // A second shot during the pull changes nothing.
  hook().Shot();
  EXPECT_EQ(Draggers(), 1);
  EXPECT_EQ(sounds.Count(Sound::Rope), 1);

  Run(seconds / 2);
  EXPECT_TRUE(rope().enabled()) << "the rope is seen all the way";
  EXPECT_LT(glm::distance(rope().GetPosition(0), hookPos()), 0.05f) << "its end goes with the hero";
  EXPECT_NEAR(rope().GetPosition(1).z, kEye.z + 32, 0.05f);
  const Vec3 halfway = (start + target) * 0.5f;
  EXPECT_LT(glm::distance(dragger->transform().position(), halfway), 0.2f) << "linear pull";
  EXPECT_LT(glm::distance(hips().position(), dragger->transform().position()), 1.0f)
      << "the hero follows the dragger";
  EXPECT_LT(glm::distance(body().position(), hips().position()), 1.5f)
      << "his body hangs from the hips";
  Run(seconds / 2 - 0.1f);
  EXPECT_TRUE(hook().isShot());
  Run(0.14f);
  EXPECT_FALSE(hook().isShot());
  EXPECT_FALSE(rope().enabled());
  EXPECT_EQ(state(), States::Aim);
  EXPECT_TRUE(hips().isKinematic());
  EXPECT_FLOAT_EQ(cam().aimCamOffset.z, -1);
  EXPECT_LT(glm::distance(hips().position(), target), 1.5f);
  EXPECT_GT(hips().position().z, 25) << "pulled up to the wall";
}

// A person near the crosshair is taken even when the thin ray passes him for the wall behind:
// within the assist's few degrees and in plain sight he is hooked; further off, or behind
// something, the wall pulls the hero as before.
TEST_F(HookTest, APersonNearTheCrosshairIsTakenRatherThanTheWallBehindHim) {
  struct Case {
    const char* what;
    float side;  // metres beside the view ray, 20 ahead (his chest at the ray's height)
    bool screened;
    Hook::Kind kind;
  };
  const Case cases[] = {{"a metre aside (3 degrees)", 1.f, false, Hook::Kind::Entity},
                        {"two metres aside (6 degrees)", 2.f, false, Hook::Kind::Pull},
                        {"a metre aside behind a pillar", 1.f, true, Hook::Kind::Pull}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadAiming();
    PlaceOnView("Wall", 32.5f, 20);
    Obj("Walker").transform().SetPosition(kEye + Vec3(c.side, -1.1f, 20));
    if (c.screened) Obj("Pillar").transform().SetPosition(kEye + Vec3(c.side * 0.5f, 0, 10));
    Frame();
    EXPECT_EQ(hook().Aimed().kind, c.kind);
    hook().Shot();
    EXPECT_EQ(Obj("Walker").GetComponent<LivingEntity>()->Dead, c.kind == Hook::Kind::Entity);
    EXPECT_EQ(hips().isKinematic(), c.kind == Hook::Kind::Entity)
        << "pulled only when nobody was taken";
  }
}

TEST_F(HookTest, AMissShowsTheRopeAlongTheViewForAThirdOfASecond) {
  LoadAiming();
  const Vec3 from = hookPos();
  hook().Shot();
  ASSERT_TRUE(rope().enabled());
  EXPECT_LT(glm::distance(rope().GetPosition(0), from), 1e-4f);
  EXPECT_LT(glm::distance(rope().GetPosition(1), kEye + Vec3(0, 0, 100)), 1e-3f);
  EXPECT_EQ(Draggers(), 0);
  hook().Shot();  // ignored: the rope's time still counts from the first
  Run(0.28f);
  EXPECT_TRUE(rope().enabled());
  EXPECT_EQ(state(), States::Shooting);
  Run(0.04f);
  EXPECT_FALSE(rope().enabled());
  EXPECT_EQ(state(), States::Aim);
  EXPECT_EQ(sounds.Count(Sound::Rope), 1);
  // The hook is free again.
  hook().Shot();
  EXPECT_TRUE(hook().isShot());
}

TEST_F(HookTest, TheVKeyFiresOnlyWhileTheGearIsShown) {
  Load(0, kTargets);
  Input::BeginFrame();
  Input::PressKeyOnce(Key::V);
  engine.Frame(0.02f);
  EXPECT_EQ(state(), States::Normal);
  hero().SetAim(true);
  Frame();
  Input::BeginFrame();
  Input::PressKeyOnce(Key::V);
  engine.Frame(0.02f);
  EXPECT_EQ(state(), States::Shooting);
  EXPECT_TRUE(hook().isShot());
}

TEST_F(HookTest, AHeroKilledDuringAPullStaysDeadWhenThePullEnds) {
  LoadAiming();
  PlaceOnView("Wall", 12.5f, 20);
  const float seconds = glm::distance(hookPos(), kEye + Vec3(0, 0, 10)) / 15 + 2;
  hook().Shot();
  Run(seconds - 0.5f);
  PlayerStats::SetCurrentArmor(0);
  hero().TakeDamage(1000);  // the death panel stops time 2 s later, after the pull's end
  ASSERT_EQ(state(), States::Dead);
  Run(1);
  EXPECT_FALSE(hook().isShot());
  EXPECT_EQ(state(), States::Dead);
  EXPECT_TRUE(hips().isKinematic());
}

}  // namespace
}  // namespace vigil::test
