#pragma once
// A small world for the hero: a road floor, the hero with a one-bone ragdoll, hook gear (the
// hook hits layers Default, Character, Ragdoll, Road and Building), wings,
// blob shadow and level-up effect, an orbit camera, a fight button object and the sound hub.
// Animator controllers are built in code and set before the first frame. Frames are 0.02 s, one
// physics step each; the stick and keys go through Input as the platform feeds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/audio/SoundManager.h"
#include "game/hero/PlayerControl.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/camera/ThirdPersonOrbitCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "support/TestEngine.h"

namespace vigil::test {

using States = PlayerControl::CharacterStates;
using Sound = SoundManager::SoundName;

// Locomotion blend (root motion forward at run and sprint), flight, aiming pose and death.
constexpr const char* kHeroController = R"({
  "parameters": [
    {"name": "Speed", "type": "float"}, {"name": "H", "type": "float"}, {"name": "V", "type": "float"},
    {"name": "Aim", "type": "bool"}, {"name": "Fly", "type": "bool"}, {"name": "Grounded", "type": "bool"},
    {"name": "Die", "type": "trigger"}],
  "clips": {
    "Idle": {"length": 1, "loop": true},
    "Run": {"length": 1, "loop": true, "rootMotion": {"velocity": [0, 0, 3]}},
    "Sprint": {"length": 1, "loop": true, "rootMotion": {"velocity": [0, 0, 6]}},
    "Fly": {"length": 1, "loop": true},
    "Die": {"length": 1}},
  "states": [
    {"name": "Locomotion", "blend": {"parameter": "Speed", "children": [
      {"clip": "Idle", "threshold": 0}, {"clip": "Run", "threshold": 1}, {"clip": "Sprint", "threshold": 2}]},
     "transitions": [{"to": "Fly", "duration": 0.2, "conditions": [{"parameter": "Fly", "mode": "If"}]}]},
    {"name": "Fly", "clip": "Fly",
     "transitions": [{"to": "Locomotion", "duration": 0.2, "conditions": [{"parameter": "Fly", "mode": "IfNot"}]}]},
    {"name": "Die", "clip": "Die"}],
  "anyState": [{"to": "Die", "conditions": [{"parameter": "Die", "mode": "If"}]}]
})";

// Closed -> Open on "WingsOn", Open -> Fold on "WingsOff", Fold plays 0.2 s and goes back to
// Closed; WingsBehaviour sits on Fold.
constexpr const char* kWingsController = R"({
  "parameters": [{"name": "WingsOn", "type": "trigger"}, {"name": "WingsOff", "type": "trigger"}],
  "clips": {"Closed": {"length": 1, "loop": true}, "Open": {"length": 1, "loop": true}, "Fold": {"length": 0.2}},
  "states": [
    {"name": "Closed", "clip": "Closed",
     "transitions": [{"to": "Open", "conditions": [{"parameter": "WingsOn", "mode": "If"}]}]},
    {"name": "Open", "clip": "Open",
     "transitions": [{"to": "Fold", "conditions": [{"parameter": "WingsOff", "mode": "If"}]}]},
    {"name": "Fold", "clip": "Fold", "behaviours": ["WingsBehaviour"],
     "transitions": [{"to": "Closed", "exitTime": 1}]}]
})";

inline std::shared_ptr<const AnimatorController> Controller(const char* json) {
  std::string err;
  auto c = AnimatorController::FromJson(json, "test", err, {});
  EXPECT_NE(c, nullptr) << err;
  return c;
}

// A fresh in-memory store for each test, detached only after the engine is gone.
struct PrefsScope {
  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
  PrefsScope() { Prefs::SetStore(store.get()); }
  ~PrefsScope() { Prefs::SetStore(nullptr); }
};

// Writes down every sound raised through the hub.
struct SoundLog {
  std::vector<Sound> played;
  void OnPlay(Sound s) { played.push_back(s); }
  int Count(Sound s) const {
    int n = 0;
    for (Sound p : played) n += p == s;
    return n;
  }
};

// The hero's scene. `heroY` lifts the hero (and everything on it) above the road.
inline std::string HeroScene(float heroY = 0, const std::string& extra = "") {
  return R"({"objects":[
  {"name":"SoundManager","components":[{"type":"SoundManager"}]},
  {"name":"Road","layer":11,"transform":{"position":[0,-0.5,0]},"components":[{"type":"BoxCollider","size":[200,1,200]}]},
  {"name":"FightButton"},
  {"name":"Hero","tag":"Player","layer":8,"transform":{"position":[0,)" +
         std::to_string(heroY) + R"(,0]},
   "components":[
     {"type":"Rigidbody","mass":70,"constraints":112},
     {"type":"CapsuleCollider","center":[0,0.9,0],"radius":0.3,"height":1.8},
     {"type":"Animator","applyRootMotion":true},
     {"type":"PlayerControl","_hookObject":{"ref":"Hero/HookGear"},"_fightButton":{"ref":"FightButton"},
      "CamScript":{"ref":"Cam"},"_hookBoneRig":{"ref":"Hero/Hips"},"_fxdJoint":{"ref":"Hero/Hips"},
      "Wings":{"ref":"Hero/Wings"},"_shadow":{"ref":"Hero/Shadow"},"_levelUpEffect":{"ref":"Hero/LevelUp"}},
     {"type":"HeroKeyboardControls"}],
   "children":[
     {"name":"Hips","layer":10,"transform":{"position":[0,1,0]},"components":[
       {"type":"Rigidbody","mass":10},{"type":"CapsuleCollider","radius":0.15,"height":0.6},{"type":"FixedJoint"}]},
     {"name":"HitVolume","components":[{"type":"SphereCollider","isTrigger":true,"radius":0.2}]},
     {"name":"HookGear","transform":{"position":[0.3,1.4,0.2]},"components":[{"type":"LineRenderer"},
       {"type":"Hook","_hookableLayers":7681}]},
     {"name":"Wings","components":[{"type":"Animator"},{"type":"WingsController"}]},
     {"name":"Shadow","transform":{"position":[0,0.05,0]},"components":[{"type":"MeshRenderer"},{"type":"FakeShadowScript"}]},
     {"name":"LevelUp","active":false}]},
  {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"},
    {"type":"ThirdPersonOrbitCamera","player":{"ref":"Hero"}}]})" +
         extra + "]}";
}

class HeroTest : public ::testing::Test {
 public:
  void SetUp() override {
    Input::Reset();
    Device::SetEditor(false);
    Random::Seed(7);
  }
  void TearDown() override {
    Input::Reset();
    Device::SetEditor(false);
  }

  void Load(float heroY = 0, const std::string& extra = "") {
    ASSERT_TRUE(engine.LoadSceneFromJson(HeroScene(heroY, extra), "hero")) << "bad fixture";
    Obj("Hero").GetComponent<Animator>()->SetController(Controller(kHeroController));
    wingsAnim().SetController(Controller(kWingsController));
    ASSERT_NE(SoundManager::Instance, nullptr);
    // The hub survives scene loads, so a test that loads twice subscribes once.
    SoundManager::Instance->Play.Unsubscribe(&sounds, &SoundLog::OnPlay);
    SoundManager::Instance->Play.Subscribe(&sounds, &SoundLog::OnPlay);
    Frame();
  }
  void Frame() {
    Input::BeginFrame();
    engine.Frame(0.02f);
  }
  // One frame with `degrees` of camera look input.
  void Look(Vec2 degrees) {
    Input::BeginFrame();
    Input::AddLook(degrees);
    engine.Frame(0.02f);
  }
  void Run(float seconds) {
    const int n = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < n; ++i) Frame();
  }
  void Stick(float h, float v) { Input::SetAxes(Input::AxisSource::Script, h, v); }

  GameObject& Obj(const std::string& path) {
    GameObject* g = engine.Find(path);
    if (!g) {
      for (auto& o : engine.objects()) {
        if (o->Path() == path) g = o.get();
      }
    }
    EXPECT_NE(g, nullptr) << path;
    return *g;
  }
  PlayerControl& hero() { return *PlayerControl::Instance; }
  Rigidbody& body() { return *Obj("Hero").GetComponent<Rigidbody>(); }
  Rigidbody& hips() { return *Obj("Hero/Hips").GetComponent<Rigidbody>(); }
  Animator& anim() { return *Obj("Hero").GetComponent<Animator>(); }
  Animator& wingsAnim() { return *Obj("Hero/Wings").GetComponent<Animator>(); }
  ThirdPersonOrbitCamera& cam() { return *Obj("Cam").GetComponent<ThirdPersonOrbitCamera>(); }
  States state() { return hero().state(); }

  PrefsScope prefs;
  SoundLog sounds;
  TestEngine engine;
};

}  // namespace vigil::test
