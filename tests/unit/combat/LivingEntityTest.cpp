/*
 * Checks how living entities take damage and die, how the live capsule gives way to the ragdoll,
 * and how touches become damage. A shared fixture loads each scene together with a sound manager
 * and a mayor, logs the sounds played and steps time in frames of 0.02 s. The first group calls
 * TakeDamage and Die directly, the second asks the physics world about a civilian built from the
 * game's template, and the third moves tagged volumes onto a body. Scenes must be loaded before
 * objects are fetched, and references to them last only until the next load or removal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/audio/SoundManager.h"
#include "game/city/Mayor.h"
#include "game/combat/DamageController.h"
#include "game/combat/Human.h"
#include "game/combat/IDamagable.h"
#include "game/hero/PlayerStats.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Slider.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

using Sound = SoundManager::SoundName;

// Puts a new in-memory preference store in place for one test, so nothing saved by another test
// shows up in its numbers.
struct PrefsScope {
  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
  PrefsScope() { Prefs::SetStore(store.get()); }
  // The destructor body runs before the members are destroyed, so the global pointer is cleared
  // while the store still exists.
  ~PrefsScope() { Prefs::SetStore(nullptr); }
};

struct SoundLog {
  std::vector<Sound> played;
  void OnPlay(Sound s) { played.push_back(s); }
  // The three hurt sounds count alike, so the result does not depend on which variant was played.
  // Each comparison adds 0 or 1.
  int Hurts() const {
    int n = 0;
    for (Sound s : played)
      n += s == Sound::EnemyDamaged1 || s == Sound::EnemyDamaged2 || s == Sound::EnemyDamaged3;
    return n;
  }
  int Deaths() const {
    int n = 0;
    for (Sound s : played) n += s == Sound::EntityDie;
    return n;
  }
};

// Takes damage and writes it down: a receiver for DamageController on a body of its own.
struct DamageProbe final : Component, IDamagable {
  std::vector<float> hits;
  void TakeDamage(float d) override { hits.push_back(d); }
};

// Base of the groups below. A derived SetUp has to call this one first, because it registers the
// probe type and the money template that the scenes refer to.
class CombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Register<DamageProbe>("DamageProbe");
    Random::Seed(3);
    std::string err;
    // The mayor in each scene refers to this template by name, so it is added before the first
    // Load.
    ASSERT_NE(engine.AddTemplateFromJson("money", R"({"objects":[{"name":"Money"}]})", &err),
              nullptr)
        << err;
  }
  // Takes one or more scene objects as JSON separated by commas, without enclosing brackets. The
  // text must not be empty, since it follows a comma.
  void Load(const std::string& objects) {
    ASSERT_TRUE(engine.LoadSceneFromJson(
        R"({"objects":[{"name":"SoundManager","components":[{"type":"SoundManager"}]},
                       {"name":"Mayor","components":[{"type":"Mayor","MoneyPrefab":{"template":"money"}}]},)" +
            objects + "]}",
        "combat"))
        << "bad fixture";
    // The hub survives scene loads, so a test that loads twice subscribes once.
    SoundManager::Instance->Play.Unsubscribe(&sounds, &SoundLog::OnPlay);
    SoundManager::Instance->Play.Subscribe(&sounds, &SoundLog::OnPlay);
    engine.Frame(0.02f);
  }
  void Run(float seconds) {
    // Adding a half rounds to the nearest frame. Plain truncation could lose one when the division
    // lands just under a whole number; 4.9 s has to give 245 frames.
    const int n = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < n; ++i) engine.Frame(0.02f);
  }
  // Leaves out templates, because the money template has the same name as the money it makes, and
  // leaves out objects already queued for destruction.
  int CountNamed(const std::string& name) {
    int n = 0;
    for (auto& o : engine.objects())
      n += o->name() == name && !o->isTemplate() && !o->isDestroyQueued();
    return n;
  }
  // Walks the whole object list so that inactive objects, such as the hidden bar, are found too.
  // Returns the first match or null; the accessors below dereference it at once, so the object
  // must exist.
  GameObject* FindAny(const std::string& name) {
    for (auto& o : engine.objects()) {
      if (o->name() == name && !o->isTemplate()) return o.get();
    }
    return nullptr;
  }

  // Members are destroyed in reverse order: the engine goes first, while the sound log it reports
  // to and the preference store are still there.
  PrefsScope prefs;
  SoundLog sounds;
  TestEngine engine{VIGIL_ASSETS_DIR};
};

// A civilian at (3, 0, 4) on layer 9 with a one-bone ragdoll, an agent (no mesh here) and a bar.
std::string Civilian(float startingHealth = 30, float exp = 40) {
  return R"({"name":"Civilian","layer":9,"transform":{"position":[3,0,4]},"components":[
      {"type":"Animator"},{"type":"NavMeshAgent"},
      {"type":"Human","StartingHealth":)" +
         std::to_string(startingHealth) + R"(,"Exp":)" + std::to_string(exp) +
         R"(,"Healthbar":{"ref":"Civilian/Bar"}}],
    "children":[
      {"name":"Bar","components":[{"type":"Slider"}]},
      {"name":"Spine","transform":{"position":[0,1,0]},"components":[
        {"type":"Rigidbody","mass":5},{"type":"CapsuleCollider","radius":0.2,"height":1}]}]})";
}

class LivingEntityTest : public CombatTest {
 protected:
  // Looked up on each call instead of being kept, because a test may load the scene again and
  // replace the object.
  Human& civilian() { return *FindAny("Civilian")->GetComponent<Human>(); }
  Slider& bar() { return *FindAny("Bar")->GetComponent<Slider>(); }
};

TEST_F(LivingEntityTest, StartsAtFullHealthWithTheBarHiddenAndTheRagdollAnimated) {
  Load(Civilian());
  EXPECT_FLOAT_EQ(civilian().Health, 30);
  EXPECT_FALSE(FindAny("Bar")->activeSelf());
  ASSERT_NE(civilian().MainRig(), nullptr);
  EXPECT_EQ(civilian().MainRig()->gameObject().name(), "Spine");
  EXPECT_TRUE(civilian().MainRig()->isKinematic());
  // The scene sets neither this distance nor the two speeds below, so these are the values the
  // code supplies by itself.
  EXPECT_FLOAT_EQ(civilian().NavAgent()->stoppingDistance(), 1.2f);
  EXPECT_FLOAT_EQ(civilian().WalkSpeed, 2);
  EXPECT_FLOAT_EQ(civilian().RunSpeed, 5);
}

TEST_F(LivingEntityTest, HitsLowerHealthShowTheBarAndHurtUntilTheKillingOne) {
  struct Case {
    float before;  // damage already taken
    float hit;
    float health;  // after the hit
    float barValue;
    bool dead;
  };
  // Starting health is 30. A hit of 10 leaves 20 and a bar of 20/30; 10 and then 20 leave exactly
  // 0; 100 leaves -70, since health is not clamped and only the bar stops at 0.
  const Case cases[] = {
      {0, 10, 20, 20.f / 30, false},
      {10, 20, 0, 0, true},    // exactly zero kills
      {0, 100, -70, 0, true},  // overkill: the bar is empty, not negative
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit);
    Load(Civilian());
    if (c.before > 0) civilian().TakeDamage(c.before);
    // The damage dealt beforehand plays a hurt sound of its own, so the log is emptied to count
    // only the hit under test.
    sounds.played.clear();
    civilian().TakeDamage(c.hit);
    EXPECT_FLOAT_EQ(civilian().Health, c.health);
    EXPECT_NEAR(bar().value(), c.barValue, 1e-5f);
    EXPECT_EQ(civilian().Dead, c.dead);
    EXPECT_EQ(sounds.Hurts(), c.dead ? 0 : 1) << "a killing hit plays no hurt sound";
    EXPECT_EQ(sounds.Deaths(), c.dead ? 1 : 0);
    EXPECT_EQ(FindAny("Bar")->activeSelf(), !c.dead) << "shown while alive, hidden by death";
  }
}

TEST_F(LivingEntityTest, DeathPaysOnceRagdollsDropsMoneyAndRemovesTheBody) {
  Load(Civilian(30, 40));
  civilian().TakeDamage(30);
  EXPECT_TRUE(civilian().Dead);
  EXPECT_FALSE(civilian().Anim->enabled());
  EXPECT_FALSE(civilian().NavAgent()->enabled());
  EXPECT_FALSE(civilian().MainRig()->isKinematic()) << "the ragdoll falls";
  // The root leaves layer 9, so a query limited to that layer no longer picks up the dead
  // civilian's root.
  EXPECT_EQ(FindAny("Civilian")->layer(), 0);
  EXPECT_FLOAT_EQ(PlayerStats::Exp(), 40);
  EXPECT_EQ(PlayerStats::Status(), 45);
  EXPECT_EQ(PlayerStats::CivilianKilled(), 1);
  ASSERT_EQ(CountNamed("Money"), 1);
  const Vec3 at = FindAny("Money")->transform().position();
  EXPECT_NEAR(at.x, 3, 1e-5f);
  // The money lies 0.05 above the civilian's own height of 0, at the same x and z.
  EXPECT_NEAR(at.y, 0.05f, 1e-5f);
  EXPECT_NEAR(at.z, 4, 1e-5f);

  // The hook hitting the ragdoll, another punch: nothing more.
  civilian().Die();
  // Health is already 0, so without a guard on death either repeated call would pay another 40
  // Exp, count a second kill and drop more money.
  civilian().TakeDamage(10);
  EXPECT_FLOAT_EQ(PlayerStats::Exp(), 40);
  EXPECT_EQ(PlayerStats::CivilianKilled(), 1);
  EXPECT_EQ(CountNamed("Money"), 1);
  EXPECT_EQ(sounds.Deaths(), 1);

  // The two runs bracket the removal time: 245 frames reach 4.9 s with the body still there, and
  // 10 more reach 5.1 s with it gone.
  Run(4.9f);
  EXPECT_NE(FindAny("Civilian"), nullptr);
  Run(0.2f);
  EXPECT_EQ(FindAny("Civilian"), nullptr) << "removed 5 s after death";
}

TEST_F(LivingEntityTest, DeathWithoutAMoneyTemplateStillCompletes) {
  Load(Civilian());
  // With no template there is nothing to drop. The kill must still be counted, so the missing
  // money may not cut the rest of the death short.
  Mayor::Instance->MoneyPrefab.reset();
  civilian().TakeDamage(1000);
  EXPECT_TRUE(civilian().Dead);
  EXPECT_EQ(CountNamed("Money"), 0);
  EXPECT_EQ(PlayerStats::CivilianKilled(), 1);
}

// ---------------------------------------------------------------- the live capsule and the ragdoll

// The game's own civilian, standing on a road (its template's damage controller takes 25 a punch).
std::string RealCivilian() {
  // The road's top is at y = 0 and the walker stands at z = 5. The fist waits at (0, 1.2, 0),
  // right on the line of the rays cast from z = -5, so a query that counted it would not return
  // the walker alone.
  return R"({"name":"Road","layer":11,"static":true,"transform":{"position":[0,-0.5,0]},
             "components":[{"type":"BoxCollider","size":[40,1,40]}]},
            {"name":"Walker","template":"templates/civilian_0.json","transform":{"position":[0,0,5]}},
            {"name":"Fist","tag":"PlayerHit","layer":2,"transform":{"position":[0,1.2,0]},"components":[
              {"type":"Rigidbody","isKinematic":true,"useGravity":false},
              {"type":"SphereCollider","radius":0.1,"isTrigger":true}]})";
}

class LiveCapsuleTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    Load(RealCivilian());
    Run(0.2f);  // the animator has posed the bones
  }
  GameObject& walker() { return *FindAny("Walker"); }
  LivingEntity& entity() { return *walker().GetComponent<LivingEntity>(); }
  // Finds a ragdoll bone by name, inactive ones included. If there is none, it records a failure
  // and returns the walker, so the calling test goes on without a null reference.
  GameObject& bone(const char* name) {
    GameObject* g = nullptr;
    for (Rigidbody* b : walker().GetComponentsInChildren<Rigidbody>(true)) {
      if (b->gameObject().name() == name) g = &b->gameObject();
    }
    EXPECT_NE(g, nullptr) << name;
    return g ? *g : walker();
  }
};

// What the hook's ray, a punch's sweep and the target scanner ask: each meets the walker once,
// on its root's capsule, and the body it reports leads to the walker's LivingEntity.
TEST_F(LiveCapsuleTest, RaysAndSweepsMeetTheWalkerOnItsOneCapsule) {
  // Layer masks hold one bit per layer; the civilian is on layer 9.
  const uint32_t character = 1u << 9;
  struct Case {
    const char* what;
    std::vector<RaycastHit> hits;
  };
  RaycastHit hook;
  ASSERT_TRUE(Physics::Raycast({0, 1.2f, -5}, {0, 0, 1}, hook, 100, kDefaultRaycastLayers,
                               QueryTriggers::Ignore))
      << "the hook's ray ignores triggers";
  // The punch sweep starts at z = 3.5 and moves 1 with radius 0.3, reaching z = 4.8, just past the
  // capsule's front at about 4.68. The scanner's sphere overlaps the walker from the start and
  // must report it all the same.
  const Case cases[] = {
      {"hook", {hook}},
      {"every hit along the ray", Physics::RaycastAll({0, 1.2f, -5}, {0, 0, 1}, 100, kDefaultRaycastLayers & ~(1u << 11))},
      {"punch sweep", Physics::SphereCastAll({0, 1.2f, 3.5f}, 0.3f, {0, 0, 1}, 1, character)},
      {"scanner (already inside)", Physics::SphereCastAll({0, 1, 5.2f}, 1.3f, {0, 1, 0}, 1, character)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.hits.size(), 1u) << "one collider per walker: no bone answers";
    const RaycastHit& h = c.hits[0];
    EXPECT_EQ(&h.collider->gameObject(), &walker());
    ASSERT_NE(h.rigidbody, nullptr) << "an entity hit needs a body";
    // The search runs from the body upwards, so the same lookup serves the root's capsule now and
    // a bone of the ragdoll after death.
    EXPECT_EQ(h.rigidbody->gameObject().GetComponentInParent<LivingEntity>(), &entity());
  }
  // From z = -5 to the walker's centre at z = 5 is 10, less the capsule's radius of 0.32, which
  // gives 9.68.
  EXPECT_NEAR(hook.distance, 10 - 0.32f, 0.02f) << "the capsule's front";
}

TEST_F(LiveCapsuleTest, TheCapsuleFollowsTheWalkerAndAFistReachesItsEntity) {
  walker().transform().SetPosition({3, 0, 5});
  // The queries see the new place only once a frame has carried the moved transform into the
  // physics world.
  Run(0.02f);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 1.2f, -5}, {0, 0, 1}, hit, 100, 1u << 9)) << "moved away";
  ASSERT_TRUE(Physics::Raycast({3, 1.2f, -5}, {0, 0, 1}, hit, 100, 1u << 9));
  EXPECT_EQ(&hit.collider->gameObject(), &walker());

  // The fist stops 0.2 short of the walker's centre, well inside the capsule's radius of 0.32, so
  // the two overlap.
  FindAny("Fist")->transform().SetPosition({3, 1.2f, 4.8f});
  Run(0.04f);
  EXPECT_FLOAT_EQ(entity().Health, 75) << "the punch registered on the capsule";
}

TEST_F(LiveCapsuleTest, DeathHandsTheBodyToTheRagdollWhichFallsLandsAndSleeps) {
  EXPECT_EQ(PhysicsWorld::Get().BulletBody(bone("Hips").GetComponent<Rigidbody>()), nullptr)
      << "bone bodies stay out of the world while the walker lives";
  // Taken before the death, as the height to aim the ray at and the mark the fall is measured
  // from.
  const float standing = bone("Hips").transform().position().y;
  entity().Die();
  Run(0.02f);
  RaycastHit hit;
  // Cast one frame after the death, when the body has hardly begun to fall, so the hips are still
  // near their standing height.
  ASSERT_TRUE(Physics::Raycast({0, standing, -5}, {0, 0, 1}, hit, 100, kDefaultRaycastLayers,
                               QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider->gameObject().layer(), 10) << "the ragdoll answers now, not the capsule";
  ASSERT_NE(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.rigidbody->gameObject().GetComponentInParent<LivingEntity>(), &entity());

  // Together with the frame above, 4.52 s have passed: long enough to settle, yet short of the
  // removal, after which the bones could not be read.
  Run(4.5f);  // the body is removed at 5 s
  const Vec3 hips = bone("Hips").transform().position();
  EXPECT_LT(hips.y, standing - 0.4f) << "fell";
  EXPECT_GT(hips.y, 0) << "landed on the road";
  EXPECT_LT(std::abs(hips.z - 5), 1.5f) << "where it stood";
  // The main body, a lower leg and the head stand for the whole ragdoll, so a limb still twitching
  // after the hips have settled is noticed as well.
  for (const Ref<Rigidbody>& r : {Ref<Rigidbody>(entity().MainRig()),
                                  Ref<Rigidbody>(bone("LeftLowerLeg").GetComponent<Rigidbody>()),
                                  Ref<Rigidbody>(bone("Head").GetComponent<Rigidbody>())}) {
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->IsSleeping()) << r->gameObject().name() << " at rest but awake";
  }
}

// ---------------------------------------------------------------- DamageController

// A probe standing in the open (kinematic body) and a hit volume parked away from it.
std::string Target() {
  // Both volumes wait 10 units from the probe, out of contact. Apart from the side they wait on
  // they differ only in tag, so the tag alone decides whether a touch hurts.
  return R"({"name":"Probe","transform":{"position":[0,1,0]},"components":[
      {"type":"Rigidbody","isKinematic":true},{"type":"SphereCollider","radius":0.5},
      {"type":"DamageProbe"},{"type":"DamageController","_hitDamage":10,"_hitTag":"EnemyHit"}]},
    {"name":"Fist","tag":"EnemyHit","transform":{"position":[10,1,0]},"components":[
      {"type":"Rigidbody","isKinematic":true},{"type":"SphereCollider","radius":0.2,"isTrigger":true}]},
    {"name":"Elbow","tag":"Untagged","transform":{"position":[-10,1,0]},"components":[
      {"type":"Rigidbody","isKinematic":true},{"type":"SphereCollider","radius":0.2,"isTrigger":true}]})";
}

class DamageControllerTest : public CombatTest {
 protected:
  DamageProbe& probe() { return *engine.Find("Probe")->GetComponent<DamageProbe>(); }
  // Moves `volume` onto the probe for a frame and off again for a frame (0.04 s in all).
  void Touch(const std::string& volume) {
    Transform& t = engine.Find(volume)->transform();
    // The volume goes back to where it came from, so contact ends and the next Touch counts as a
    // new entry, not a continued overlap.
    const Vec3 home = t.position();
    t.SetPosition({0, 1, 0});
    engine.Frame(0.02f);
    t.SetPosition(home);
    engine.Frame(0.02f);
  }
};

TEST_F(DamageControllerTest, TaggedTouchesHurtOncePerCoolDown) {
  Load(Target());
  Touch("Elbow");
  EXPECT_TRUE(probe().hits.empty()) << "other tags do nothing";
  Touch("Fist");
  ASSERT_EQ(probe().hits.size(), 1u);
  EXPECT_FLOAT_EQ(probe().hits[0], 10);
  Touch("Fist");  // 0.04 s later: inside the cool-down
  EXPECT_EQ(probe().hits.size(), 1u);
  // Counting from the accepted touch, its second frame ends at 0.02 s, the refused touch takes the
  // time to 0.06 s, and these 12 frames bring it to 0.30 s.
  Run(0.24f);  // 0.3 s of frame time since the accepted touch
  Touch("Fist");
  EXPECT_EQ(probe().hits.size(), 2u);
}

TEST_F(DamageControllerTest, WaterHurtsAtOnceEvenDuringTheCoolDown) {
  Load(R"({"name":"Lake","tag":"Water","transform":{"position":[0,-0.5,0]},
           "components":[{"type":"BoxCollider","size":[20,1,20]}]},
         {"name":"Probe","transform":{"position":[0,0.6,0]},"components":[
           {"type":"Rigidbody","mass":1},{"type":"SphereCollider","radius":0.5},
           {"type":"DamageProbe"},{"type":"DamageController","_hitDamage":10,"_hitTag":"EnemyHit"}]},
         {"name":"Fist","tag":"EnemyHit","transform":{"position":[0,0.6,0]},"components":[
           {"type":"Rigidbody","isKinematic":true},{"type":"SphereCollider","radius":0.2,"isTrigger":true}]})");
  // The fist overlaps the probe from the start and deals the 10. The probe's underside is 0.1
  // above the water, a fall of about 0.14 s, so the 1000 arrives within this run while the
  // cool-down from the fist is still on.
  Run(0.2f);
  ASSERT_EQ(probe().hits.size(), 2u);
  EXPECT_FLOAT_EQ(probe().hits[0], 10);
  EXPECT_FLOAT_EQ(probe().hits[1], 1000);
  EXPECT_TRUE(engine.Find("Probe")->GetComponent<DamageController>()->isDamaged())
      << "still cooling down";
}

TEST_F(DamageControllerTest, PassesTouchesToTheLivingEntityBesideIt) {
  Load(R"({"name":"Civilian","transform":{"position":[0,1,0]},"components":[
           {"type":"Rigidbody","isKinematic":true},{"type":"SphereCollider","radius":0.5},
           {"type":"Human","StartingHealth":100},{"type":"DamageController","_hitDamage":25,"_hitTag":"EnemyHit"}]},
         {"name":"Fist","tag":"EnemyHit","transform":{"position":[10,1,0]},"components":[
           {"type":"Rigidbody","isKinematic":true},{"type":"SphereCollider","radius":0.2,"isTrigger":true}]})");
  // Touch moves the fist to (0, 1, 0), which is where this civilian stands. One accepted touch
  // takes 25 from 100, this time through a real entity instead of the probe.
  Touch("Fist");
  EXPECT_FLOAT_EQ(FindAny("Civilian")->GetComponent<Human>()->Health, 75);
}

}  // namespace
}  // namespace vigil::test
