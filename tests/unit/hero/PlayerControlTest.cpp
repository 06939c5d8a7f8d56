/*
 * Drives the hero through a loaded scene and checks what each call leaves behind: state,
 * rigidbody, ragdoll, animator, camera, gear, sounds and stats. A test loads the scene, sets the
 * stick or calls the hero directly, steps frames and then looks. Within a frame the physics step
 * comes before the stick is read, so new input shows one frame late, and several tests step an
 * extra frame for it. Checks with no frame between call and expectation pin the immediate effect;
 * those after Run() pin timers, damping and motion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/hero/HeroDump.h"
#include "game/hero/PlayerStats.h"
#include "game/hero/WingsController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "unit/hero/HeroFixture.h"

namespace vigil::test {
namespace {

// ---------------------------------------------------------------- set-up and locomotion

TEST_F(HeroTest, WakesWithTheRagdollOffAndStartsInNormal) {
  Load();
  EXPECT_EQ(PlayerControl::Instance, Obj("Hero").GetComponent<PlayerControl>());
  EXPECT_EQ(state(), States::Normal);
  EXPECT_FALSE(body().isKinematic());
  EXPECT_TRUE(hips().isKinematic());
  EXPECT_FALSE(Obj("Hero/Hips").GetComponent<Collider>()->enabled()) << "ragdoll colliders are off";
  EXPECT_TRUE(Obj("Hero/HitVolume").GetComponent<Collider>()->enabled())
      << "triggers are not ragdoll";
  EXPECT_FALSE(Obj("Hero/HookGear").activeSelf());
  EXPECT_FALSE(Obj("Hero/Wings").activeSelf());
  EXPECT_TRUE(Obj("Hero/Shadow").activeSelf());
  EXPECT_TRUE(Obj("FightButton").activeSelf());
  EXPECT_TRUE(anim().GetBool("Grounded"));
  EXPECT_TRUE(hero().IsGrounded());
  EXPECT_FLOAT_EQ(cam().horizontalAimingSpeed, 100);
}

TEST_F(HeroTest, StickDeflectionBeyondATenthIsMovement) {
  struct Case {
    float h, v;
    bool moving;
  };
  // The axes are judged one by one and strictly: (0.1, 0.1) has length 0.14 and still counts as
  // rest, while 0.11 on one axis alone moves.
  const Case cases[] = {
      {0.1f, 0.1f, false}, {0.11f, 0, true}, {0, -0.11f, true}, {-0.1f, 0.05f, false}};
  Load();
  // All cases share one scene, so the last one also shows that movement ends when the stick falls
  // back under the limit.
  for (const Case& c : cases) {
    Stick(c.h, c.v);
    Frame();  // the stick is read
    Frame();  // and judged on the next frame
    EXPECT_EQ(hero().isMoving(), c.moving) << c.h << ", " << c.v;
  }
}

TEST_F(HeroTest, HoldingTheStickFiveSecondsSprintsAndOneReleasedFrameRestartsTheCount) {
  Load();
  Stick(0, 1);
  // 4.8 s and then 0.3 s more bracket the five-second mark, with room for the frame the stick
  // takes to be read.
  Run(4.8f);
  EXPECT_FALSE(hero().IsSprinting());
  Run(0.3f);
  EXPECT_TRUE(hero().IsSprinting());
  Run(1);
  EXPECT_NEAR(anim().GetFloat("Speed"), 2, 0.05f) << "sprint speed reaches the animator";

  Stick(0, 0);
  Frame();  // read
  Frame();  // judged: the sprint ends
  EXPECT_FALSE(hero().IsSprinting());
  Frame();  // the next physics step drops the speed without damping
  EXPECT_FLOAT_EQ(anim().GetFloat("Speed"), 0);
  Stick(0, 1);
  Run(4.8f);
  EXPECT_FALSE(hero().IsSprinting()) << "the count started over";
  Run(0.3f);
  EXPECT_TRUE(hero().IsSprinting());
}

TEST_F(HeroTest, RunsForwardByRootMotionAndTurnsToTheStick) {
  Load();
  Stick(1, 0);  // right of the camera, which looks along +Z
  Run(3);
  EXPECT_GT(hero().transform().forward().x, 0.9f) << "turned to face +X";
  EXPECT_GT(hero().transform().position().x, 1) << "the run animation carried it";
  EXPECT_NEAR(anim().GetFloat("H"), 1, 1e-4f);
  EXPECT_EQ(state(), States::Normal);
}

// Velocity gained over `frames` frames of flight with the stick forward.
float FlightGain(HeroTest& t, Rigidbody& body, int frames) {
  // Measures the length of the velocity change, not the change in speed, so a body already moving
  // gives the same answer as one at rest.
  const Vec3 before = body.velocity();
  for (int i = 0; i < frames; ++i) t.Frame();
  return glm::length(body.velocity() - before);
}

TEST_F(HeroTest, SprintingDoublesTheFlightForce) {
  Load(20);
  hero().SetFly();
  ASSERT_EQ(state(), States::Fly);
  // With drag left on, the faster second measurement would lose more speed than the first and the
  // ratio would fall short of 2.
  body().SetDrag(0);
  Stick(0, 1);
  // The first measurement ends at 1 + 0.2 = 1.2 s of held stick, well before sprinting. The next
  // run brings it to 5.4 s, past the five seconds.
  Run(1);
  const float walking = FlightGain(*this, body(), 10);
  Run(4.2f);
  ASSERT_TRUE(hero().IsSprinting());
  const float sprinting = FlightGain(*this, body(), 10);
  // 4 x 0.02 x 5000 = 400 N on 70 kg, for 10 steps of 0.02 s.
  EXPECT_NEAR(walking, 400.f / 70 * 0.2f, 0.05f);
  // Walking gains about 1.14 m/s in the 10 frames, so sprinting should gain about 2.29.
  EXPECT_NEAR(sprinting / walking, 2, 0.05f);
}

TEST_F(HeroTest, FlyingWithTheStickReleasedHoversAndStraightensUp) {
  Load(20);
  hero().SetFly();
  EXPECT_FALSE(body().useGravity());
  EXPECT_TRUE(anim().GetBool("Fly"));
  EXPECT_FALSE(Obj("Hero/Shadow").activeSelf());
  EXPECT_FALSE(Obj("FightButton").activeSelf());
  EXPECT_TRUE(Obj("Hero/Wings").GetComponent<WingsController>()->isOn());

  Stick(0, 1);
  Run(1);
  // An up vector with y below 0.6 means a tilt of more than 53 degrees.
  EXPECT_LT(hero().transform().up().y, 0.6f) << "lies along the flight";
  Stick(0, 0);
  Frame();  // the stick is read after this frame's physics step
  // Takes away the momentum of the flight, so whatever moves the hero in the next 3 s would have
  // to be a force or gravity.
  body().SetVelocity(Vec3(0));
  const float y = hero().transform().position().y;
  Run(3);
  EXPECT_NEAR(glm::length(body().velocity()), 0, 1e-4f) << "no force, no gravity";
  EXPECT_NEAR(hero().transform().position().y, y, 1e-3f);
  EXPECT_GT(hero().transform().up().y, 0.95f) << "upright again";
  EXPECT_GT(hero().transform().forward().z, 0.95f) << "facing its last direction";
}

TEST_F(HeroTest, LandingFromHighFallsAndFindsTheGround) {
  Load(20);
  hero().SetFly();
  Run(0.2f);
  // The second call switches flight off. Away from the ground that leads to Falling; on the ground
  // it leads straight to Normal.
  hero().SetFly();
  EXPECT_EQ(state(), States::Falling);
  EXPECT_TRUE(body().useGravity());
  EXPECT_FALSE(Obj("Hero/Shadow").activeSelf());
  EXPECT_NEAR(hero().transform().eulerAngles().x, 0, 1e-3f) << "pitch levelled";
  // A drop of 20 m takes about 2 s under ordinary gravity: after 1 s the hero is still in the air,
  // after 4 s it has landed.
  Run(1);
  EXPECT_EQ(state(), States::Falling);
  EXPECT_LT(hero().transform().position().y, 18) << "falls under gravity";
  Run(3);
  EXPECT_EQ(state(), States::Normal);
  EXPECT_TRUE(Obj("Hero/Shadow").activeSelf());
  EXPECT_FALSE(Obj("Hero/Wings").GetComponent<WingsController>()->isOn());
}

// The flight force is added every fixed step: a shorter step must not make flight slower.
TEST_F(HeroTest, FlightGainsTheSameSpeedWhateverTheFixedStep) {
  float speeds[2] = {};
  const float steps[2] = {0.02f, 0.01f};
  for (int i = 0; i < 2; ++i) {
    // The step is set before the scene loads, so the whole flight runs with it.
    engine.SetFixedDeltaTime(steps[i]);
    Load(20);
    hero().SetFly();
    body().SetVelocity(Vec3(0));
    Stick(0, 1);
    // The same half second is 25 fixed steps at 0.02 s and 50 at 0.01 s. A force scaled wrongly by
    // the step would show as a ratio far from 1.
    Run(0.5f);
    speeds[i] = glm::length(body().velocity());
  }
  // Put back before the ASSERT below, which would leave the test at once on failure.
  engine.SetFixedDeltaTime(0.02f);
  // Keeps the ratio meaningful: two heroes that never took off would otherwise divide by nearly
  // zero.
  ASSERT_GT(speeds[0], 1.f);
  EXPECT_NEAR(speeds[1] / speeds[0], 1.f, 0.05f) << speeds[0] << " m/s at 0.02 s, " << speeds[1];
}

TEST_F(HeroTest, FlyToggleOnTheGroundLandsAtOnce) {
  Load();
  hero().SetFly();
  Frame();
  hero().SetFly();
  EXPECT_EQ(state(), States::Normal);
}

TEST_F(HeroTest, FlyFromAimLeavesTheAimingBehind) {
  // Aiming belongs to the Aim state: flight out of it takes the hook gear and the aim's root
  // motion with it (seen in play: the crosshair and hook stayed up in flight).
  Load(20);
  hero().SetAim(true);
  EXPECT_TRUE(Obj("Hero/HookGear").activeSelf());
  EXPECT_FALSE(anim().applyRootMotion());
  hero().SetFly();
  EXPECT_EQ(state(), States::Fly);
  EXPECT_FALSE(Obj("Hero/HookGear").activeSelf());
  EXPECT_TRUE(anim().applyRootMotion());
  // Aim off while flying lands the hero: gravity on, wings folded.
  hero().SetAim(false);
  EXPECT_EQ(state(), States::Normal);
  EXPECT_TRUE(body().useGravity());
  EXPECT_FALSE(Obj("Hero/Wings").GetComponent<WingsController>()->isOn());
  EXPECT_FALSE(Obj("Hero/HookGear").activeSelf());
}

TEST_F(HeroTest, AimingFacesTheCameraWithoutStickInput) {
  Load();
  // A yaw of 90 degrees turns the camera from +Z to +X, which is where the hero must face with the
  // stick at rest.
  Look({90, 0});
  hero().SetAim(true);
  Run(1);
  EXPECT_GT(hero().transform().forward().x, 0.99f);
  EXPECT_NEAR(hero().transform().position().x, 0, 0.05f) << "no root motion while aiming";
}

TEST_F(HeroTest, LockedStatesKeepTheLastStickForLater) {
  Load();
  Stick(0.5f, 0);
  // Long enough for 0.5 to be read before the shot locks the controls.
  Run(0.1f);
  hero().SetAim(true);
  hero().OnShot(true);
  EXPECT_EQ(state(), States::Shooting);
  EXPECT_FALSE(anim().enabled()) << "the pose freezes for the shot";
  // Moved during the shot, so it must go unread. If it were read, H would already be -1 in the
  // first frame after the shot.
  Stick(-1, 0);
  Run(0.5f);
  hero().OnShot(false);
  EXPECT_EQ(state(), States::Aim);
  EXPECT_TRUE(anim().enabled());
  Frame();  // physics runs before the stick is read again
  EXPECT_FLOAT_EQ(anim().GetFloat("H"), 0.5f);
  Frame();
  EXPECT_FLOAT_EQ(anim().GetFloat("H"), -1);
}

// ---------------------------------------------------------------- aiming and the hook

TEST_F(HeroTest, AimSwitchesSpeedsGearAndThePoseAndIgnoresLockedStates) {
  struct Case {
    bool editor;
    float aiming, normal;
  };
  for (const Case& c : {Case{false, 30, 100}, Case{true, 200, 400}}) {
    Device::SetEditor(c.editor);
    Load();
    // From Normal the call enters Aim, and the second call below goes back to Normal with the
    // camera speeds of that platform restored.
    hero().SwitchAim();
    EXPECT_EQ(state(), States::Aim);
    EXPECT_FLOAT_EQ(cam().horizontalAimingSpeed, c.aiming);
    EXPECT_FLOAT_EQ(cam().verticalAimingSpeed, c.aiming);
    EXPECT_TRUE(anim().GetBool("Aim"));
    hero().SwitchAim();
    EXPECT_EQ(state(), States::Normal);
    EXPECT_FLOAT_EQ(cam().horizontalAimingSpeed, c.normal);
    EXPECT_FALSE(anim().GetBool("Aim"));
    EXPECT_TRUE(anim().applyRootMotion());
  }
  // Goes on in the scene of the last case, where the hero stands in Normal again.
  hero().SetFly();
  hero().SwitchAim();
  EXPECT_EQ(state(), States::Fly) << "SwitchAim acts only from Normal and Aim";
  // A shot is accepted even from flight. Once in Shooting, neither aim nor flight can take the
  // hero out; that is left to OnShot(false).
  hero().OnShot(true);
  hero().SetAim(true);
  hero().SetFly();
  EXPECT_EQ(state(), States::Shooting);
}

TEST_F(HeroTest, HookPullHangsTheRagdollAndBacksTheCameraOff) {
  Load();
  hero().SetAim(true);
  hero().OnShot(true);
  hero().OnGetHooked(true);
  auto* joint = Obj("Hero/Hips").GetComponent<FixedJoint>();
  // The hips hang from the hero's own body, so the limp ragdoll is carried along wherever the body
  // is pulled.
  EXPECT_EQ(joint->connectedBody(), &body());
  EXPECT_FALSE(hips().isKinematic());
  EXPECT_TRUE(Obj("Hero/Hips").GetComponent<Collider>()->enabled());
  EXPECT_FLOAT_EQ(cam().aimCamOffset.z, -5);
  EXPECT_FALSE(Obj("Hero/Shadow").activeSelf());
  Run(0.5f);
  // The pull ends before the shot does. Letting go of the hook restores the ragdoll, camera and
  // shadow, and ending the shot then returns the state to Aim.
  hero().OnGetHooked(false);
  hero().OnShot(false);
  EXPECT_EQ(joint->connectedBody(), nullptr);
  EXPECT_TRUE(hips().isKinematic());
  EXPECT_FALSE(Obj("Hero/Hips").GetComponent<Collider>()->enabled());
  EXPECT_FLOAT_EQ(cam().aimCamOffset.z, -1);
  EXPECT_TRUE(Obj("Hero/Shadow").activeSelf());
  EXPECT_EQ(state(), States::Aim);
}

TEST_F(HeroTest, KeysToggleFlightAndAim) {
  Load();
  Input::BeginFrame();
  // The press goes in after BeginFrame() and before the engine's frame, so that frame sees it. The
  // plain Frame() at the end brings no new press and must not toggle again.
  Input::PressKeyOnce(Key::E);
  engine.Frame(0.02f);
  EXPECT_EQ(state(), States::Aim);
  Input::BeginFrame();
  Input::PressKeyOnce(Key::F);
  engine.Frame(0.02f);
  EXPECT_EQ(state(), States::Fly);
  Frame();
  EXPECT_EQ(state(), States::Fly) << "one press, one toggle";
}

// ---------------------------------------------------------------- damage and death

TEST_F(HeroTest, DamageGoesToArmorFirstAndNeverCarriesOver) {
  struct Case {
    int armor, health;
    float hit;
    int armorAfter, healthAfter;
    bool dead;
  };
  const Case cases[] = {
      {30, 100, 50, 0, 100, false},   // armor takes the whole hit
      {0, 100, 12.9f, 0, 88, false},  // truncated to whole points
      {0, 10, 10, 0, 0, true},        // exactly to zero kills
      {1, 100, 1000, 0, 100, false},  // water with armor only empties it
      {0, 100, 1000, 0, 0, true},     // water without armor kills, floored at 0
      {0, 100, 0.5f, 0, 100, false},  // below a point changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.armor << "/" << c.health << " hit " << c.hit);
    Load();
    PlayerStats::SetCurrentArmor(c.armor);
    PlayerStats::SetCurrentHealth(c.health);
    // Sounds of earlier cases would otherwise be counted again in this one.
    sounds.played.clear();
    hero().TakeDamage(c.hit);
    EXPECT_EQ(PlayerStats::CurrentArmor(), c.armorAfter);
    EXPECT_EQ(PlayerStats::CurrentHealth(), c.healthAfter);
    EXPECT_EQ(hero().IsDead(), c.dead);
    // Any of the three punch sounds may play, so only their sum is fixed. A hit that is survived
    // gives one, even the 0.5 that takes no point away.
    const int punches =
        sounds.Count(Sound::Punch1) + sounds.Count(Sound::Punch2) + sounds.Count(Sound::Punch3);
    EXPECT_EQ(punches, c.dead ? 0 : 1);
    EXPECT_EQ(sounds.Count(Sound::EntityDie), c.dead ? 1 : 0);
  }
}

TEST_F(HeroTest, DeathStopsEverythingAndStopsTimeTwoSecondsLater) {
  Load();
  // Without this, armor would swallow the hit and the hero would live.
  PlayerStats::SetCurrentArmor(0);
  PlayerStats::SetCurrentHealth(10);
  Stick(0, 1);
  Run(0.2f);
  hero().TakeDamage(10);
  EXPECT_EQ(state(), States::Dead);
  EXPECT_FALSE(Obj("FightButton").activeSelf());
  // The animator needs a frame to enter the death state.
  Frame();
  EXPECT_EQ(anim().GetCurrentStateInfo().name, "Die");

  hero().TakeDamage(50);
  EXPECT_EQ(PlayerStats::CurrentHealth(), 0) << "a dead hero takes no damage";
  EXPECT_EQ(sounds.Count(Sound::EntityDie), 1) << "no second death";
  hero().SetAim(true);
  hero().SetFly();
  EXPECT_EQ(state(), States::Dead);

  // With the frame above this makes 1.92 s since the death, just short of two seconds; the next
  // 0.2 s bring it to 2.12 s.
  Run(1.9f);
  EXPECT_FLOAT_EQ(engine.timeScale(), 1);
  Run(0.2f);
  EXPECT_FLOAT_EQ(engine.timeScale(), 0) << "the death panel stops the game";
}

TEST_F(HeroTest, NothingButANewSceneLeavesDeath) {
  // A hook shot or a fight that ends after the death must not stand the hero up again.
  struct Case {
    const char* call;
    std::function<void(PlayerControl&)> act;
  };
  const Case cases[] = {
      {"OnShot(false)", [](PlayerControl& h) { h.OnShot(false); }},
      {"OnFight(false)", [](PlayerControl& h) { h.OnFight(false); }},
      {"OnShot(true)", [](PlayerControl& h) { h.OnShot(true); }},
      {"OnFight(true)", [](PlayerControl& h) { h.OnFight(true); }},
      {"SetAim(false)", [](PlayerControl& h) { h.SetAim(false); }},
      {"SetFly()", [](PlayerControl& h) { h.SetFly(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Each case needs its own scene, because death cannot be undone within one.
    Load();
    hero().SetAim(true);
    hero().OnShot(true);
    // With even one point of armor left, the hit of 1000 would only empty the armor.
    PlayerStats::SetCurrentArmor(0);
    hero().TakeDamage(1000);  // killed mid-shot
    ASSERT_EQ(state(), States::Dead);
    c.act(hero());
    EXPECT_EQ(state(), States::Dead);
    EXPECT_FALSE(Obj("FightButton").activeSelf());
    // Also catches a change of state that would come with a later frame and not with the call
    // itself.
    Run(0.1f);
    EXPECT_EQ(state(), States::Dead);
  }
  // The shot's end still unfreezes the pose, so the death animation plays.
  hero().OnShot(false);
  // This hero comes from the last case, whose shot was started but never ended. OnShot(false)
  // therefore has two separate effects: it switches the animator on again and, in a dead hero,
  // leaves the state alone.
  EXPECT_TRUE(anim().enabled());
}

TEST_F(HeroTest, AFightStandsTheHeroUpFacingTheEnemyAndItsEndGivesRootMotionBack) {
  Load(20);
  GameObject* enemy = engine.CreateObject("Thug");
  enemy->transform().SetPosition(hero().transform().position() + Vec3(5, 0, 0));
  // Aim, then flight, then the fight: whatever the first two changed must be undone on the way. No
  // frame is stepped in this test, so every check sees the direct effect of a call.
  hero().SetAim(true);
  ASSERT_FALSE(anim().applyRootMotion());
  hero().SetFly();
  hero().OnFight(true, &enemy->transform());
  EXPECT_EQ(state(), States::Fighting);
  EXPECT_TRUE(body().useGravity()) << "through Normal: gravity on, wings folded";
  EXPECT_FALSE(Obj("Hero/Wings").GetComponent<WingsController>()->isOn());
  EXPECT_FALSE(Obj("FightButton").activeSelf());
  // The enemy stands 5 units along +X, and the hero faces it at once, not by turning over several
  // frames.
  EXPECT_GT(hero().transform().forward().x, 0.99f);
  hero().SetFly();
  hero().SetAim(true);
  EXPECT_EQ(state(), States::Fighting) << "the controls wait for the fight to end";
  hero().OnFight(false, &enemy->transform());
  EXPECT_EQ(state(), States::Normal);
  EXPECT_TRUE(Obj("FightButton").activeSelf());
  EXPECT_TRUE(anim().applyRootMotion());
}

TEST_F(HeroTest, TwoLevelUpsWithinFourSecondsHideTheEffectOnTheFirstSchedule) {
  Load();
  PlayerStats::SetCurrentHealth(40);
  hero().OnLevelUp();
  EXPECT_EQ(PlayerStats::CurrentHealth(), PlayerStats::Health());
  EXPECT_TRUE(Obj("Hero/LevelUp").activeSelf());
  // The first call is due to hide the effect at 4 s. The second, at 2 s, does not push that to 6
  // s, so at 4.1 s the effect is gone.
  Run(2);
  hero().OnLevelUp();
  Run(2.1f);
  EXPECT_FALSE(Obj("Hero/LevelUp").activeSelf()) << "4 s after the first";
  hero().OnLevelUp();
  EXPECT_TRUE(Obj("Hero/LevelUp").activeSelf());
}

// ---------------------------------------------------------------- dump and teleport

TEST_F(HeroTest, DumpAndTeleport) {
  std::string err;
  // Before a scene is loaded there is no hero: the dump is null, and a teleport fails and says
  // why.
  EXPECT_TRUE(HeroDump().is_null());
  EXPECT_FALSE(TeleportHero({0, 0, 0}, err));
  EXPECT_FALSE(err.empty());

  Load();
  nlohmann::json d = HeroDump();
  EXPECT_EQ(d["state"], "Normal");
  EXPECT_EQ(d["grounded"], true);
  EXPECT_EQ(d["sprinting"], false);
  ASSERT_TRUE(TeleportHero({5, 10, -3}, err)) << err;
  d = HeroDump();
  EXPECT_FLOAT_EQ(d["position"][0].get<float>(), 5);
  EXPECT_FLOAT_EQ(d["position"][1].get<float>(), 10);
  // No frame has run since the teleport, so the ground is judged at the new position and not
  // remembered from the old one.
  EXPECT_EQ(d["grounded"], false);
  // A coordinate that is not a number is refused.
  EXPECT_FALSE(TeleportHero({NAN, 0, 0}, err));
  // Flight turns gravity off, so the hero stays near the target while the camera catches up.
  hero().SetFly();
  EXPECT_EQ(HeroDump()["state"], "Fly");
  Frame();
  EXPECT_NEAR(Obj("Cam").transform().position().x, 5, 1) << "the camera followed";
}

}  // namespace
}  // namespace vigil::test
