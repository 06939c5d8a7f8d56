#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/anim/RootMotionReceiver.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

// Receives animation events by operation name.
struct EventProbe : Component {
  int hitEnds = 0;
  std::vector<int> steps;
  void OnHitAnimEnd() { ++hitEnds; }
  void Step(int n) { steps.push_back(n); }
  static void Reflect(ClassBuilder& b) {
    b.Method("OnHitAnimEnd", &EventProbe::OnHitAnimEnd).Method("Step", &EventProbe::Step);
  }
};

struct ExitCounter : StateMachineBehaviour {
  int* exits;
  int* enters;
  ExitCounter(int* x, int* e) : exits(x), enters(e) {}
  void OnStateEnter(Animator&, const AnimatorStateInfo&) override { ++*enters; }
  void OnStateExit(Animator&, const AnimatorStateInfo&) override { ++*exits; }
};

// Hides the animator's object when its state is left, as the wings do once folded.
struct HideOnExit : StateMachineBehaviour {
  void OnStateExit(Animator& a, const AnimatorStateInfo&) override {
    a.gameObject().SetActive(false);
  }
};

// A dynamic body stand-in: takes the velocity instead of the transform moving.
struct FakeBody : Component, RootMotionReceiver {
  Vec3 got{0};
  int calls = 0;
  bool ApplyRootVelocity(const Vec3& v) override {
    got = v;
    ++calls;
    return true;
  }
};

// Idle (loop) <-> Fly on a bool, Idle -> Attack on a trigger, Attack back to Idle at its end,
// Fold -> Hidden after its clip. The arm is keyed so poses can be read back.
constexpr const char* kController = R"({
  "parameters": [
    {"name": "Fly", "type": "bool"}, {"name": "Hit", "type": "trigger"},
    {"name": "Speed", "type": "float", "default": 0}, {"name": "Fold", "type": "trigger"}],
  "clips": {
    "Idle": {"length": 1, "loop": true, "bones": {"Arm": {"rotation": [[0, 0, 0, 0], [1, 0, 90, 0]]}}},
    "Walk": {"length": 1, "loop": true, "rootMotion": {"velocity": [0, 0, 2]},
             "bones": {"Arm": {"position": [[0, 0, 0, 4], [1, 0, 0, 4]]}}},
    "Attack": {"length": 0.5, "bones": {"Arm": {"position": [[0, 0, 1, 0], [0.5, 0, 1, 0]]}},
               "events": [{"time": 0.5, "function": "OnHitAnimEnd"}]},
    "Fly": {"length": 1, "loop": true, "events": [{"time": 0.25, "function": "Step", "arg": 7}]},
    "Fold": {"length": 0.2}},
  "states": [
    {"name": "Idle", "clip": "Idle", "transitions": [
      {"to": "Fly", "duration": 0.2, "conditions": [{"parameter": "Fly", "mode": "If"}]},
      {"to": "Attack", "conditions": [{"parameter": "Hit", "mode": "If"}]},
      {"to": "Fold", "conditions": [{"parameter": "Fold", "mode": "If"}]}]},
    {"name": "Fly", "clip": "Fly", "transitions": [
      {"to": "Idle", "duration": 0.2, "conditions": [{"parameter": "Fly", "mode": "IfNot"}]}]},
    {"name": "Attack", "clip": "Attack", "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Move", "blend": {"parameter": "Speed", "children": [
      {"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}]}},
    {"name": "Fold", "clip": "Fold", "transitions": [{"to": "Hidden", "exitTime": 1, "duration": 0.2}]},
    {"name": "Hidden", "clip": "Fold"}]
})";

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Register<EventProbe>("EventProbe");
    Log::ClearRing();
    hero = engine.CreateObject("Hero");
    arm = engine.CreateObject("Arm", &engine.CreateObject("Body", &hero->transform())->transform());
    anim = hero->AddComponent<Animator>();
    anim->SetController(Controller(kController));
  }
  static std::shared_ptr<const AnimatorController> Controller(const std::string& json) {
    std::string err;
    auto c = AnimatorController::FromJson(json, "test", err);
    EXPECT_TRUE(c) << err;
    return c;
  }
  void Frames(int n, float dt = 0.05f) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  std::string State() const { return anim->GetCurrentStateInfo().name; }

  TestEngine engine;
  GameObject* hero = nullptr;
  GameObject* arm = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, TriggerFiresOnceAndIsUsedUpByItsTransition) {
  Frames(1);
  EXPECT_EQ(State(), "Idle");
  anim->SetTrigger("Hit");
  Frames(1);
  EXPECT_EQ(State(), "Attack");
  EXPECT_FALSE(anim->GetBool("Hit"));
  Frames(12);  // 0.6 s: past the attack's end, back to Idle, and no second attack
  EXPECT_EQ(State(), "Idle");
  Frames(4);
  EXPECT_EQ(State(), "Idle");

  // A trigger that no transition of the current state tests waits until one does.
  anim->SetBool("Fly", true);
  Frames(6);
  EXPECT_EQ(State(), "Fly");
  anim->SetTrigger("Hit");
  Frames(2);
  EXPECT_TRUE(anim->GetBool("Hit"));
  anim->SetBool("Fly", false);
  Frames(6);  // the blend back to Idle, then the waiting trigger fires
  EXPECT_EQ(State(), "Attack");
  EXPECT_FALSE(anim->GetBool("Hit"));

  Frames(12);
  anim->SetTrigger("Hit");
  anim->ResetTrigger("Hit");
  Frames(2);
  EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, BoolTransitionBlendsOverItsDuration) {
  anim->SetBool("Fly", true);
  Frames(1);
  EXPECT_TRUE(anim->IsInTransition());
  EXPECT_EQ(anim->GetNextStateInfo().name, "Fly");
  Frames(4);  // 0.2 s blend
  EXPECT_FALSE(anim->IsInTransition());
  EXPECT_EQ(State(), "Fly");
  Frames(4);
  EXPECT_EQ(State(), "Fly");  // the bool stays true: no way back
}

TEST_F(AnimatorTest, ConditionModesOnAnInteger) {
  struct Case {
    const char* mode;
    int value;
    bool fires;
  };
  const Case cases[] = {{"Greater", 3, true},  {"Greater", 2, false}, {"Less", 1, true},
                        {"Less", 2, false},    {"Equals", 2, true},   {"Equals", 3, false},
                        {"NotEqual", 3, true}, {"NotEqual", 2, false}};
  for (const Case& c : cases) {
    std::string json = std::string(R"({"parameters": [{"name": "N", "type": "int"}],
      "clips": {"C": {"length": 1, "loop": true}},
      "states": [{"name": "A", "clip": "C", "transitions": [
        {"to": "B", "conditions": [{"parameter": "N", "mode": ")") +
                       c.mode + R"(", "threshold": 2}]}]},
        {"name": "B", "clip": "C"}]})";
    anim->SetController(Controller(json));
    anim->SetInteger("N", c.value);
    Frames(1);
    EXPECT_EQ(State(), c.fires ? "B" : "A") << c.mode << " " << c.value;
  }
}

TEST_F(AnimatorTest, DampedFloatApproachesItsTargetAndAPlainSetJumps) {
  std::vector<float> seen;
  for (int i = 0; i < 50; ++i) {
    anim->SetFloat("Speed", 1, 0.1f, 0.02f);
    seen.push_back(anim->GetFloat("Speed"));
  }
  EXPECT_GT(seen.front(), 0);
  EXPECT_LT(seen.front(), 0.5f);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_NEAR(seen.back(), 1, 0.01f);
  EXPECT_LE(seen.back(), 1);
  anim->SetFloat("Speed", 0);
  EXPECT_EQ(anim->GetFloat("Speed"), 0);
  anim->SetFloat("Speed", 2, 0, 0.02f);  // no damping time: set at once
  EXPECT_EQ(anim->GetFloat("Speed"), 2);
}

TEST_F(AnimatorTest, BlendTreeMixesItsClipsByTheFloat) {
  anim->Play("Move");
  anim->SetFloat("Speed", 0.5f);
  Frames(1);
  // Idle leaves the arm where it was (z 0), Walk puts it at z 4: half way.
  EXPECT_NEAR(arm->transform().localPosition().z, 2, 1e-4);
  anim->SetFloat("Speed", 1);
  Frames(1);
  EXPECT_NEAR(arm->transform().localPosition().z, 4, 1e-4);
}

TEST_F(AnimatorTest, BehaviourIsToldOnceWhenItsStateIsLeft) {
  int exits = 0, enters = 0;
  anim->AddBehaviour("Fold", std::make_unique<ExitCounter>(&exits, &enters));
  anim->SetTrigger("Fold");
  Frames(1);
  EXPECT_EQ(State(), "Fold");
  EXPECT_EQ(enters, 1);
  Frames(5);  // the clip ends at 0.2 s and the blend to Hidden starts
  EXPECT_TRUE(anim->IsInTransition());
  EXPECT_EQ(exits, 0);
  Frames(4);
  EXPECT_EQ(State(), "Hidden");
  EXPECT_EQ(exits, 1);
  Frames(10);
  EXPECT_EQ(exits, 1);
}

TEST_F(AnimatorTest, RegisteredBehaviourNamedInTheAssetCanHideItsObject) {
  StateMachineBehaviour::Register<HideOnExit>("HideOnExitTest");
  std::string json = kController;
  const std::string fold = R"({"name": "Fold", "clip": "Fold",)";
  json.replace(json.find(fold), fold.size(), fold + R"( "behaviours": ["HideOnExitTest"],)");
  anim->SetController(Controller(json));
  anim->SetTrigger("Fold");
  Frames(12);
  EXPECT_FALSE(hero->activeSelf());
  hero->SetActive(true);  // shown again: starts over from the default state
  EXPECT_EQ(State(), "Idle");
  anim->SetTrigger("Fold");
  Frames(1);
  EXPECT_EQ(State(), "Fold");
}

TEST_F(AnimatorTest, AnimationEventsCallTheNamedOperation) {
  auto* probe = hero->AddComponent<EventProbe>();
  anim->SetTrigger("Hit");
  Frames(1);
  Frames(10);  // through the end of the 0.5 s attack
  EXPECT_EQ(probe->hitEnds, 1);

  anim->SetBool("Fly", true);
  anim->Play("Fly");
  Frames(40);  // two loops of 1 s: the event at 0.25 with its argument, once per loop
  EXPECT_EQ(probe->steps, (std::vector<int>{7, 7}));

  hero->GetComponent<EventProbe>()->SetEnabled(false);
  Frames(20);
  EXPECT_TRUE(Log::Contains("animation event 'Step' has no receiver"));
}

TEST_F(AnimatorTest, DisabledAnimatorKeepsItsPose) {
  Frames(5);  // Idle turns the arm towards 90 degrees over 1 s
  Quat held = arm->transform().localRotation();
  EXPECT_GT(math::Angle(held, Quat(1, 0, 0, 0)), 5);
  float timeThen = anim->GetCurrentStateInfo().normalizedTime;
  anim->SetEnabled(false);
  arm->transform().SetLocalRotation(held);
  Frames(5);
  EXPECT_LT(math::Angle(arm->transform().localRotation(), held), 1e-3);
  EXPECT_EQ(anim->GetCurrentStateInfo().normalizedTime, timeThen);
  anim->SetEnabled(true);
  Frames(1);
  EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, timeThen + 0.05f, 1e-4);
}

TEST_F(AnimatorTest, RootMotionMovesTheTransformAlongItsFacing) {
  hero->transform().SetEulerAngles({0, 90, 0});  // facing +X
  anim->Play("Move");
  anim->SetFloat("Speed", 1);
  Frames(10);  // 0.5 s at 2 units/s
  EXPECT_NEAR(hero->transform().position().x, 1, 1e-3);
  EXPECT_NEAR(hero->transform().position().z, 0, 1e-3);
  EXPECT_NEAR(anim->velocity().x, 2, 1e-4);

  anim->SetApplyRootMotion(false);
  Frames(10);
  EXPECT_NEAR(hero->transform().position().x, 1, 1e-3);

  // With a body that takes the velocity, the transform is left to the body.
  anim->SetApplyRootMotion(true);
  auto* body = hero->AddComponent<FakeBody>();
  Frames(2);
  EXPECT_EQ(body->calls, 2);
  EXPECT_NEAR(body->got.x, 2, 1e-4);
  EXPECT_NEAR(hero->transform().position().x, 1, 1e-3);
}

TEST_F(AnimatorTest, TimeScaleZeroStopsTheAnimator) {
  anim->SetTrigger("Hit");
  engine.SetTimeScale(0);
  Frames(5);
  EXPECT_EQ(State(), "Attack");  // the trigger fires at once, but time does not run
  EXPECT_EQ(anim->GetCurrentStateInfo().normalizedTime, 0);
}

TEST_F(AnimatorTest, BadParametersAreLoggedOnceAndIgnored) {
  anim->SetFloat("Nope", 1);
  anim->SetFloat("Nope", 2);
  anim->SetInteger("Fly", 3);  // a bool
  EXPECT_TRUE(Log::Contains("no parameter 'Nope'"));
  EXPECT_TRUE(Log::Contains("wrong kind of parameter 'Fly'"));
  int lines = 0;
  for (auto& l : Log::Recent()) lines += l.find("'Nope'") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_FALSE(anim->GetBool("Fly"));
}

TEST(AnimatorControllerData, MalformedControllersAreRefusedWithAReason) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {"{", "ctl.json:1:2: syntax error"},
      {R"({"states": []})", "non-empty"},
      {R"({"states": [{"name": "A", "clip": "Missing"}]})", "unknown clip 'Missing'"},
      {R"({"clips": {"C": {"length": 1}}, "states": [{"name": "A", "clip": "C",
          "transitions": [{"to": "B", "exitTime": 1}]}]})",
       "unknown target state 'B'"},
      {R"({"parameters": [{"name": "F", "type": "float"}], "clips": {"C": {"length": 1}},
          "states": [{"name": "A", "clip": "C", "transitions": [{"to": "A",
          "conditions": [{"parameter": "F", "mode": "If"}]}]}]})",
       "does not fit"},
      {R"({"clips": {"C": {"length": 1}}, "states": [{"name": "A", "clip": "C",
          "transitions": [{"to": "A"}]}]})",
       "needs conditions or an exit time"},
      {R"({"clips": {"C": {"length": 0}}, "states": [{"name": "A", "clip": "C"}]})", "'length'"},
      {R"({"clips": {"C": {"length": 1, "bones": {"B": {"rotation": [[0, 1]]}}}},
          "states": [{"name": "A", "clip": "C"}]})",
       "[time, x, y, z]"},
      // Numbers past what a double or the stored type holds.
      {R"({"clips": {"C": {"length": 1}},
          "states": [{"name": "A", "clip": "C", "speed": 1e999}]})",
       "ctl.json:2:58: field 'states[0].speed': number out of range '1e999'"},
      {R"({"clips": {"C": {"length": 1}}, "states": [{"name": "A", "clip": "C", "speed": -1e300}]})",
       "'speed' must be a number that fits a float"},
      {R"({"clips": {"C": {"length": 1, "bones": {"B": {"position": [[0, 1, 3e38, 4e38]]}}}},
          "states": [{"name": "A", "clip": "C"}]})",
       "fit a float"},
      {R"({"clips": {"C": {"length": 1, "events": [{"time": 0.5, "function": "F", "arg": 3000000000}]}},
          "states": [{"name": "A", "clip": "C"}]})",
       "'arg' must be"},
      {R"({"parameters": [{"name": "I", "type": "int", "default": 10000000000}], "clips": {"C": {"length": 1}},
          "states": [{"name": "A", "clip": "C"}]})",
       "default does not fit type int"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(AnimatorController::FromJson(c.json, "ctl.json", err), nullptr) << c.json;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_NE(err.find("ctl.json"), std::string::npos) << err;
  }
}

TEST(AnimationClipSampling, KeysInterpolateAndClipsBuiltInCodePlay) {
  AnimationClip clip("Wave", 2, false);
  clip.AddRotationKey("Arm", 0, Quat(1, 0, 0, 0));
  clip.AddRotationKey("Arm", 2, math::Euler({0, 90, 0}));
  clip.AddPositionKey("Arm", 1, {0, 2, 0});
  clip.AddPositionKey("Arm", 0, {0, 0, 0});
  const auto& t = clip.tracks().front();
  EXPECT_NEAR(math::ToEuler(AnimationClip::SampleRotation(t.rotations, 1)).y, 45, 1e-3);
  EXPECT_NEAR(AnimationClip::SamplePosition(t.positions, 0.5f).y, 1, 1e-5);
  EXPECT_NEAR(AnimationClip::SamplePosition(t.positions, 1.5f).y, 2, 1e-5);  // holds the last key
  EXPECT_FLOAT_EQ(clip.LocalTime(1.5f), 2);  // clamped when not looping
  clip.SetLoop(true);
  EXPECT_FLOAT_EQ(clip.LocalTime(1.25f), 0.5f);

  TestEngine engine;
  GameObject* go = engine.CreateObject("Rig");
  GameObject* armObj = engine.CreateObject("Arm", &go->transform());
  auto* a = go->AddComponent<Animator>();
  std::string err;
  auto ctl =
      AnimatorController::FromJson(R"({"states": [{"name": "Wave", "clip": "Wave"}]})", "code", err,
                                   {{"Wave", std::make_shared<AnimationClip>(clip)}});
  ASSERT_TRUE(ctl) << err;
  a->SetController(ctl);
  engine.Frame(0.1f);
  engine.Frame(0.1f);
  EXPECT_NEAR(armObj->transform().localPosition().y, 0.4f, 1e-4);  // 0.2 s into a 0..1 s rise to 2
}

// Sampling keeps what a slerp needs of each pair of keys; the result must stay the slerp's to the
// bit (a near character looks exactly as it did), for keys given in any order, replaced, on
// either side of the sphere, nearly equal or equal.
TEST(AnimationClipSampling, RotationIsTheSlerpOfItsKeysToTheBit) {
  const Quat turn = math::Euler({10, 80, -30});
  const Quat cases[][2] = {{Quat(1, 0, 0, 0), turn},
                           {turn, -math::Euler({-20, 170, 5})},  // the far way round
                           {turn, math::Euler({10, 80.001f, -30})},
                           {turn, turn},
                           {math::Euler({0, 179, 0}), math::Euler({0, -179, 0})}};
  for (const auto& c : cases) {
    AnimationClip clip("Turn", 3, false);
    clip.AddRotationKey("Arm", 2, Quat(0, 1, 0, 0));
    clip.AddRotationKey("Arm", 0, c[0]);
    clip.AddRotationKey("Arm", 1, Quat(0, 0, 1, 0));
    clip.AddRotationKey("Arm", 1, c[1]);  // replaces the middle key
    const auto& keys = clip.tracks().front().rotations;
    const Quat ends[] = {glm::normalize(c[0]), glm::normalize(c[1]), Quat(0, 1, 0, 0)};
    for (float t : {0.f, 0.1f, 0.37f, 0.5f, 0.99f, 1.f, 1.25f, 1.9f, 3.f}) {
      const int i = std::min(static_cast<int>(t), 2);
      const bool onKey = t == static_cast<float>(i) || i == 2;  // a key, or past the last
      const Quat want = onKey ? ends[i] : math::Slerp(ends[i], ends[i + 1], t - static_cast<float>(i));
      const Quat got = AnimationClip::SampleRotation(keys, t);
      EXPECT_TRUE(got == want) << "case " << (&c - cases) << " t " << t;
    }
  }
}

}  // namespace
}  // namespace vigil::test

namespace vigil::test {
namespace {

// A walk that turns the arm all the time and moves the body by root motion.
constexpr const char* kWalk = R"({
  "clips": {"Walk": {"length": 1, "loop": true, "rootMotion": {"velocity": [0, 0, 2], "yawSpeed": 30},
                     "bones": {"Arm": {"rotation": [[0, 0, 0, 0], [0.5, 0, 90, 0], [1, 0, 0, 0]]}}}},
  "states": [{"name": "Walk", "clip": "Walk"}]
})";

struct Track {
  std::vector<Quat> nearArm, farArm, stillArm;
  std::vector<Vec3> farBody;
};

// Frames of a near (5 units from the camera) and a far (200 units) walker, and of a far one
// without root motion.
Track Record(float lodDistance) {
  TestEngine engine;
  GameObject* eye = engine.CreateObject("Eye");
  eye->SetTag("MainCamera");
  eye->AddComponent<Camera>();
  std::string err;
  auto controller = AnimatorController::FromJson(kWalk, "walk", err);
  EXPECT_TRUE(controller) << err;
  GameObject* walkers[3];
  for (int i = 0; i < 3; ++i) {
    walkers[i] = engine.CreateObject(i == 0 ? "Near" : i == 1 ? "Far" : "FarStill");
    walkers[i]->transform().SetPosition(Vec3(i == 2 ? 3.f : 0.f, 0, i ? 200.f : 5.f));
    engine.CreateObject("Arm", &walkers[i]->transform());
    auto* anim = walkers[i]->AddComponent<Animator>();
    anim->SetApplyRootMotion(i != 2);
    anim->SetController(controller);
  }
  engine.System<AnimatorSystem>().SetLodDistance(lodDistance);
  Track t;
  for (int f = 0; f < 48; ++f) {
    engine.Frame(1.f / 60);
    t.nearArm.push_back(walkers[0]->transform().Find("Arm")->localRotation());
    t.farArm.push_back(walkers[1]->transform().Find("Arm")->localRotation());
    t.farBody.push_back(walkers[1]->transform().position());
    t.stillArm.push_back(walkers[2]->transform().Find("Arm")->localRotation());
  }
  return t;
}

}  // namespace

// A near character's pose is exactly the full-rate one; a far one's body still moves every
// frame, and its bones are posed every 8th frame with the pose of that very frame. A far one
// without root motion steps only on those frames, over the time since its last step, and so
// is posed on time as well.
TEST(AnimatorLod, NearPoseIsFullRateAndFarPosesAreSparseButOnTime) {
  const Track full = Record(0);
  const Track lod = Record(20);
  int farWrites = 0, stillWrites = 0;
  for (size_t f = 0; f < full.nearArm.size(); ++f) {
    EXPECT_EQ(lod.nearArm[f], full.nearArm[f]) << "frame " << f;
    EXPECT_EQ(lod.farBody[f], full.farBody[f]) << "frame " << f;
    if (f == 0 || lod.farArm[f] != lod.farArm[f - 1]) {
      ++farWrites;
      EXPECT_EQ(lod.farArm[f], full.farArm[f]) << "frame " << f;
    }
    if (f == 0 || lod.stillArm[f] != lod.stillArm[f - 1]) {
      ++stillWrites;
      // One step over several frames' time sums them in another order than frame by frame.
      EXPECT_GT(std::abs(glm::dot(lod.stillArm[f], full.stillArm[f])), 1 - 1e-5f) << "frame " << f;
    }
  }
  for (int* writes : {&farWrites, &stillWrites}) {
    EXPECT_GE(*writes, 48 / 8);
    EXPECT_LE(*writes, 48 / 8 + 1);
  }
}

}  // namespace vigil::test

namespace vigil::test {

// The system keeps its own note of whether root motion moves an animator, so that a far one
// waiting for its frame is not read; switched on while it waits, it must step (and move) from
// the very next frame on, as one that root motion moves does.
TEST(AnimatorLod, RootMotionSwitchedOnWhileWaitingMovesTheNextFrame) {
  TestEngine engine;
  GameObject* eye = engine.CreateObject("Eye");
  eye->SetTag("MainCamera");
  eye->AddComponent<Camera>();
  std::string err;
  auto controller = AnimatorController::FromJson(kWalk, "walk", err);
  ASSERT_TRUE(controller) << err;
  GameObject* walker = engine.CreateObject("Far");
  walker->transform().SetPosition(Vec3(0, 0, 200));
  walker->SetActive(false);  // joins the system as a scene's animator does, its fields set
  auto* anim = walker->AddComponent<Animator>();
  anim->SetApplyRootMotion(false);
  anim->SetController(controller);
  walker->SetActive(true);
  for (int f = 0; f < 3; ++f) engine.Frame(1.f / 60);  // stepped once, now waiting
  EXPECT_EQ(walker->transform().position(), Vec3(0, 0, 200));
  anim->SetApplyRootMotion(true);
  for (int f = 0; f < 8; ++f) {
    const Vec3 before = walker->transform().position();
    engine.Frame(1.f / 60);
    EXPECT_GT(glm::distance(walker->transform().position(), before), 0.01f) << "frame " << f;
  }
}

}  // namespace vigil::test
