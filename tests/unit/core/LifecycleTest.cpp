/*
 * Builds small scenes, steps the engine by hand with fixed frame times and checks when components
 * wake, start, update and go away. Most evidence is the order of entries in the shared journal;
 * the rest comes from counters on the components, handles that must turn empty and the engine's
 * per-type lists. Objects arrive by three routes, scene JSON, template copies and direct creation,
 * and the same rules are expected of them. Delayed effects show only after a call to Frame, so the
 * place of each Frame call is part of what a test checks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CoreTestTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

class Lifecycle : public ::testing::Test {
 protected:
  // The type has to be registered before a scene names it, and the journal still holds whatever an
  // earlier test in the same process wrote.
  void SetUp() override {
    TypeRegistry::Register<Recorder>("Recorder");
    Journal().clear();
  }
  TestEngine engine;
};

// A missing entry gives the journal's size, which is past every real index, so a Start that did
// not happen fails the less-than checks that use this.
size_t IndexOf(const std::string& s) {
  auto& j = Journal();
  return static_cast<size_t>(std::find(j.begin(), j.end(), s) - j.begin());
}

TEST(EngineSystems, AMissingSystemIsASetUpErrorNeverMadeOnFirstUse) {
  // An engine without the fixed set: a scene asking for physics must stop loudly, not grow a
  // world of its own at whatever point in the frame order it happened to wake.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style runs the statement in a freshly started copy of the test program, so the
  // death there leaves this process free to go on to the checks below.
  EXPECT_DEATH(
      {
        Engine bare;
        bare.LoadSceneFromJson(
            R"({"objects":[{"name":"Box","components":[{"type":"BoxCollider"}]}]})", "bare");
      },
      "no vigil::PhysicsWorld system");
  Engine bare;
  // Merely asking for a system gives null and creates nothing.
  EXPECT_EQ(bare.GetSystem<PhysicsWorld>(), nullptr);
}

TEST_F(Lifecycle, AllAwakeAndEnableBeforeAnyStartAndStartBeforeUpdate) {
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[
    {"name":"A","components":[{"type":"Recorder"}],
     "children":[{"name":"A1","components":[{"type":"Recorder"}]}]},
    {"name":"B","components":[{"type":"Recorder"}]}]})", "t"));
  // Copied before the first frame, so it holds only what loading did: each object is woken and
  // enabled before the next, parent before child, and no Start has run.
  std::vector<std::string> loaded = Journal();
  EXPECT_EQ(loaded, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake",
                                               "B.OnEnable"}));
  auto* b = engine.Find("B")->GetComponent<Recorder>();
  // Only B journals its updates, so B.Update marks the update phase, and A.Start coming before it
  // shows that the starts of other objects are done by then too.
  b->logUpdates = true;
  engine.Frame(0.02f);
  EXPECT_LT(IndexOf("B.Start"), IndexOf("B.Update"));
  EXPECT_LT(IndexOf("A.Start"), IndexOf("B.Update"));
  EXPECT_EQ(b->updates, 1);
}

// Steps a class defines through a base of its own, and only some of the three.
struct StepCounts {
  int late = 0, fixed = 0;
};
class CountingBase : public Component {
 public:
  void LateUpdate() override { ++counts.late; }
  StepCounts counts;
};
class CountingLeaf : public CountingBase {
 public:
  void FixedUpdate() override { ++counts.fixed; }
};

TEST_F(Lifecycle, AClassGetsTheStepsItOrItsBasesDefineAndNoOthers) {
  // Only the leaf is registered; the step inherited from CountingBase has to be found through it.
  TypeRegistry::Register<CountingLeaf>("CountingLeaf");
  const TypeInfo* leaf = TypeRegistry::Find("CountingLeaf");
  ASSERT_NE(leaf, nullptr);
  EXPECT_FALSE(leaf->definesStep[0]);  // Update: only the base's own
  EXPECT_TRUE(leaf->definesStep[1]);   // LateUpdate, from CountingBase
  EXPECT_TRUE(leaf->definesStep[2]);
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[{"name":"C","components":[{"type":"CountingLeaf"}]}]})", "t"));
  // A template copy is made by another route than a loaded object, so both are checked for getting
  // their steps.
  GameObject* tpl = engine.AddTemplateFromJson("tplc", R"({"objects":[{"name":"K","components":[{"type":"CountingLeaf"}]}]})");
  ASSERT_NE(tpl, nullptr);
  auto* copy = engine.Instantiate(*tpl)->GetComponent<CountingLeaf>();
  for (int i = 0; i < 6; ++i) engine.Frame(0.02f);
  for (auto* c : {engine.Find("C")->GetComponent<CountingLeaf>(), copy}) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->counts.late, 6);
    // LateUpdate runs once a frame, so six frames give exactly 6. Fixed steps follow accumulated
    // time, and the looser bound allows one of them not to have come due yet.
    EXPECT_GE(c->counts.fixed, 5);
  }
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivation) {
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[
    {"name":"Sleeper","active":false,"components":[{"type":"Recorder"}]}]})", "t"));
  engine.Frame(0.02f);
  EXPECT_TRUE(Journal().empty());
  GameObject* s = nullptr;
  // The full object list has to be walked because the lookup by name skips an inactive object.
  for (auto& o : engine.objects()) {
    if (o->name() == "Sleeper") s = o.get();
  }
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(engine.Find("Sleeper"), nullptr);  // Find only sees active objects
  s->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Sleeper.Awake", "Sleeper.OnEnable"}));
  engine.Frame(0.02f);
  // Switching off and on between frames is journalled at once, and the second activation brings
  // only OnEnable: Awake and Start happen once in a component's life.
  s->SetActive(false);
  s->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Sleeper.Awake", "Sleeper.OnEnable", "Sleeper.Start",
                                                 "Sleeper.OnDisable", "Sleeper.OnEnable"}));
}

TEST_F(Lifecycle, InstantiatedCopyWakesAtOnce) {
  GameObject* tpl = engine.AddTemplateFromJson("tpl", R"({"objects":[{"name":"T","components":[{"type":"Recorder"}]}]})");
  ASSERT_NE(tpl, nullptr);
  EXPECT_TRUE(Journal().empty());  // templates never wake
  GameObject* copy = engine.Instantiate(*tpl, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"T.Awake", "T.OnEnable"}));
  EXPECT_EQ(copy->transform().position(), Vec3(1, 2, 3));
  // Instantiate wakes the copy inside the call, but its Start waits for the next frame.
  engine.Frame(0.02f);
  EXPECT_EQ(Journal().back(), "T.Start");
}

TEST_F(Lifecycle, DestroyDuringUpdateLeavesNoDanglingHandle) {
  struct Killer : Component {
    Ref<GameObject> victim;
    Ref<Recorder> victimComp;
    bool sawAliveAfterDestroy = false;
    void Update() override {
      // The handle gives null once the victim is gone, so the second frame skips this block
      // instead of destroying it twice.
      if (GameObject* v = victim.get()) {
        Engine::Current().Destroy(v);
        sawAliveAfterDestroy = victim.get() != nullptr;  // still there until the frame ends
      }
    }
  };
  GameObject* victim = engine.CreateObject("Victim");
  auto* rec = victim->AddComponent<Recorder>();
  GameObject* k = engine.CreateObject("Killer");
  auto* killer = k->AddComponent<Killer>();
  killer->victim = victim;
  // The component has a handle of its own, which must turn empty together with the one to its
  // object.
  killer->victimComp = rec;
  engine.Frame(0.02f);
  EXPECT_TRUE(killer->sawAliveAfterDestroy);
  EXPECT_FALSE(killer->victim);
  EXPECT_FALSE(killer->victimComp);
  EXPECT_EQ(Journal().back(), "Victim.OnDestroy");
  engine.Frame(0.02f);  // nothing left to call into
}

TEST_F(Lifecycle, DestroyWithDelayRunsOnGameTime) {
  GameObject* g = engine.CreateObject("Timed");
  Ref<GameObject> ref(g);
  // Worked through: 20 frames of 0.02 s reach 0.4 s, short of 0.5. The 100 frames at time scale 0
  // add nothing, though they would be 2 s at normal speed. Six more frames bring game time to 0.52
  // s, and the object goes.
  engine.Destroy(g, 0.5f);
  for (int i = 0; i < 20; ++i) engine.Frame(0.02f);  // 0.4 s
  EXPECT_TRUE(ref);
  engine.SetTimeScale(0);
  for (int i = 0; i < 100; ++i) engine.Frame(0.02f);
  EXPECT_TRUE(ref);
  engine.SetTimeScale(1);
  for (int i = 0; i < 6; ++i) engine.Frame(0.02f);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, PersistentObjectsSurviveSceneLoadsAndOthersGo) {
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[{"name":"Keep"},{"name":"Drop"}]})", "one"));
  engine.DontDestroyOnLoad(engine.Find("Keep"));
  // The handle is taken before the second load, because afterwards there is no object left to take
  // it from.
  Ref<GameObject> drop(engine.Find("Drop"));
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[{"name":"New"}]})", "two"));
  EXPECT_NE(engine.Find("Keep"), nullptr);
  EXPECT_NE(engine.Find("New"), nullptr);
  EXPECT_FALSE(drop);
  EXPECT_EQ(engine.activeSceneName(), "two");
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateAndNoStartUntilEnabled) {
  GameObject* g = engine.CreateObject("G");
  auto* r = g->AddComponent<Recorder>();
  // Switched off before its first frame, so the pending Start is held back rather than lost; it
  // runs in the first frame that finds the component enabled.
  r->SetEnabled(false);
  engine.Frame(0.02f);
  EXPECT_EQ(r->updates, 0);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "G.Start"), 0);
  r->SetEnabled(true);
  engine.Frame(0.02f);
  EXPECT_EQ(r->updates, 1);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "G.Start"), 1);
}

// A Recorder that an index of Recorders must also list.
class Tracker : public Recorder {};

TEST_F(Lifecycle, TheLiveIndexOfATypeKeepsUpAsCopiesOfItsClassesComeAndGo) {
  // Which indexes a class belongs to is worked out once per class: the classes below must be
  // listed by their base's index, and an index first asked for after a class was seen must
  // still hear of that class's later copies.
  TypeRegistry::Register<Tracker>("Tracker");
  GameObject* tpl = engine.AddTemplateFromJson("tpl", R"({"objects":[{"name":"T","components":[{"type":"Recorder"}],
    "children":[{"name":"Child","components":[{"type":"Tracker"}]}]}]})");
  ASSERT_NE(tpl, nullptr);
  auto counts = [&] {
    return std::pair{engine.FindObjectsOfType<Recorder>().size(), engine.FindObjectsOfType<Tracker>().size()};
  };
  GameObject* a = engine.Instantiate(*tpl);
  // Only the Recorder list is asked for here. Calling counts() would also create the Tracker index
  // now, and the case of an index first requested after its class was seen would go untested.
  EXPECT_EQ(engine.FindObjectsOfType<Recorder>().size(), 2u);  // the first index: both classes
  GameObject* b = engine.Instantiate(*tpl);
  // Each copy adds two to the Recorder list, the parent's and the child's Tracker, and one to the
  // Tracker list. The template itself is not counted.
  EXPECT_EQ(counts(), std::pair(size_t{4}, size_t{2}));  // Tracker's index after both were seen
  GameObject* c = engine.Instantiate(*tpl);
  EXPECT_EQ(counts(), std::pair(size_t{6}, size_t{3}));
  // An inactive object leaves the lists at once, taking its child along: 6 and 3 become 4 and 2.
  b->SetActive(false);
  EXPECT_EQ(counts(), std::pair(size_t{4}, size_t{2}));
  b->SetActive(true);
  // Destroy takes effect at the end of the frame, hence the Frame call before counting. With b
  // back and c gone the counts are again those of two copies.
  engine.Destroy(c);
  engine.Frame(0.02f);
  EXPECT_EQ(counts(), std::pair(size_t{4}, size_t{2}));
  auto trackers = engine.FindObjectsOfType<Tracker>();
  EXPECT_EQ(trackers[0]->gameObject().transform().parent(), &a->transform());
}

}  // namespace
}  // namespace vigil::test
