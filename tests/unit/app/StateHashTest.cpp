// The state digest of the dump: fixed-width hex, blind to nothing it claims to cover, and each
// category moved only by its own kind of state.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <regex>

#include "app/StateDump.h"
#include "platform/SimulationHash.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/StateHash.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "support/SceneFixture.h"
#include "unit/nav/StreetBlock.h"

namespace vigil::test {
namespace {

// Equal values must give equal digests even when their bits differ, otherwise two runs in the same
// state could be reported as different.
TEST(StateHash, HexIsSixteenDigitsAndFloatsHashByValue) {
  EXPECT_EQ(StateHash::Hex(0), "0000000000000000");
  EXPECT_EQ(StateHash::Hex(0xabcull), "0000000000000abc");
  EXPECT_EQ(StateHash::Hex(~0ull), "ffffffffffffffff");

  // A new hash for each call, so the result depends on this one value alone.
  auto of = [](float v) { return StateHash().Add(v).value(); };
  EXPECT_EQ(of(0.f), of(-0.f));
  // The two NaNs differ in sign and may differ in payload, yet must count as one value.
  EXPECT_EQ(of(std::numeric_limits<float>::quiet_NaN()), of(-std::nanf("7")));
  // The neighbouring float, about 1.2e-7 above 1, already changes the digest: there is no rounding
  // or tolerance.
  EXPECT_NE(of(1.f), of(std::nextafter(1.f, 2.f)));
  // Order and boundaries count: "ab"+"c" is not "a"+"bc", (1, 2) is not (2, 1).
  EXPECT_NE(StateHash().Add("ab").Add("c").value(), StateHash().Add("a").Add("bc").value());
  EXPECT_NE(StateHash().Add(1).Add(2).value(), StateHash().Add(2).Add(1).value());
}

// Speed appears in no transition, so changing it can show only through the parameter value itself.
// Hit leads from Idle to Punch, which returns by exit time.
constexpr const char* kController = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Hit", "type": "trigger"}],
  "clips": {"Idle": {"length": 1, "loop": true}, "Punch": {"length": 0.5}},
  "states": [
    {"name": "Idle", "clip": "Idle",
     "transitions": [{"to": "Punch", "duration": 0.1, "conditions": [{"parameter": "Hit", "mode": "If"}]}]},
    {"name": "Punch", "clip": "Punch", "transitions": [{"to": "Idle", "exitTime": 1}]}]})";

// A street block with a walker on its way, a box falling onto the road, an animated fighter
// and a store holding a few keys.
class StateHashTest : public SceneFixture {
 protected:
  // Besides the framework's call before the test, the case loop below calls this again for each
  // change, so it must build everything anew. Assigning the store frees the previous one, which is
  // why Prefs is pointed at the new store right after.
  void SetUp() override {
    store = PrefStore::OpenInMemory();
    Prefs::SetStore(store.get());
    Prefs::SetInt("Money", 40);
    Prefs::SetFloat("MusicVolume", 0.5f);
    Load(StreetBlock() + "," + Agent("Walker", {7.5f, 0.15f, -7.5f}, R"(,"areaMask":24)") + "," +
         R"({"name":"Box","transform":{"position":[12,4,12]},
             "components":[{"type":"Rigidbody"},{"type":"BoxCollider"}]},
            {"name":"Fighter","transform":{"position":[-12,0,-12]}})");
    std::string err;
    auto controller = AnimatorController::FromJson(kController, "fighter", err);
    ASSERT_TRUE(controller) << err;
    Obj("Fighter").AddComponent<Animator>()->SetController(controller);
    // The walker needs a destination before the run, so that there is a path for the agent cases
    // to stop or replace.
    ASSERT_TRUE(Get<NavMeshAgent>("Walker").SetDestination({7.5f, 0.15f, 7.5f}));
    // Half a second of play, so the hashes are taken from a scene in motion and not from one just
    // loaded.
    Run(0.5f);
  }
  // Prefs keeps a raw pointer to the store, so it is cleared while the fixture still owns the
  // store.
  void TearDown() override { Prefs::SetStore(nullptr); }

  std::unique_ptr<PrefStore> store;
};

TEST_F(StateHashTest, EachKindOfStateMovesItsOwnCategoryOnly) {
  struct Case {
    const char* what;
    // As the cases use it, 0 covers transforms and active flags, 1 bodies, 2 agents, 3 animators
    // and 4 stored preferences. Reordering the categories means renumbering the cases.
    size_t category;  // index into SimulationHash::kCategories
    std::function<void(Engine&)> change;
  };
  // Changes are tiny on purpose, to show that nothing is rounded away. Money starts as the integer
  // 40, so storing the float 40 alters only its type, and that must count as well.
  const Case cases[] = {
      {"a box nudged by a tenth of a millimetre", 0,
       [](Engine& e) {
         Transform& b = e.Find("Box")->transform();
         b.SetLocalPosition(b.localPosition() + Vec3(1e-4f, 0, 0));
       }},
      {"a building scaled a hair", 0,
       [](Engine& e) { e.Find("Building")->transform().SetLocalScale(Vec3(1, 1.0001f, 1)); }},
      {"an object switched off", 0, [](Engine& e) { e.Find("Crossing")->SetActive(false); }},
      {"a body's velocity", 1,
       [](Engine& e) {
         Rigidbody& b = *e.Find("Box")->GetComponent<Rigidbody>();
         b.SetVelocity(b.velocity() + Vec3(0, 0, 0.001f));
       }},
      {"a body's spin", 1,
       [](Engine& e) {
         e.Find("Box")->GetComponent<Rigidbody>()->SetAngularVelocity(Vec3(0, 0.01f, 0));
       }},
      {"an agent stopped", 2,
       [](Engine& e) { e.Find("Walker")->GetComponent<NavMeshAgent>()->SetStopped(true); }},
      {"an agent sent elsewhere", 2,
       [](Engine& e) {
         e.Find("Walker")->GetComponent<NavMeshAgent>()->SetDestination({-7.5f, 0.15f, 7.5f});
       }},
      {"an animator float", 3,
       [](Engine& e) { e.Find("Fighter")->GetComponent<Animator>()->SetFloat("Speed", 0.25f); }},
      {"an animator trigger", 3,
       [](Engine& e) { e.Find("Fighter")->GetComponent<Animator>()->SetTrigger("Hit"); }},
      {"a stored value", 4, [](Engine&) { Prefs::SetInt("Money", 41); }},
      {"a stored key of another type", 4, [](Engine&) { Prefs::SetFloat("Money", 40); }},
      {"a new stored key", 4, [](Engine&) { Prefs::SetString("Name", ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();  // a fresh scene and store for each change
    // Hashed twice without a change between, because a hash that altered the scene would make the
    // comparison below meaningless.
    const SimulationHash before = SimulationHash::Of(engine);
    EXPECT_EQ(before.combined(), SimulationHash::Of(engine).combined())
        << "hashing changed the state";
    // No frame runs between the change and the second hash. One frame would let a velocity move
    // its transform or a trigger start a transition, and the change would spread into other
    // categories.
    c.change(engine);
    const SimulationHash after = SimulationHash::Of(engine);
    for (size_t i = 0; i < before.parts.size(); ++i) {
      // Both directions matter: the category must notice its own change, and the other four must
      // stay as they were.
      if (i == c.category) {
        EXPECT_NE(before.parts[i], after.parts[i])
            << SimulationHash::kCategories[i] << " missed it";
      } else {
        EXPECT_EQ(before.parts[i], after.parts[i])
            << SimulationHash::kCategories[i] << " moved too";
      }
    }
    // The combined value has to follow a change in any single part, since it may be the only one
    // compared.
    EXPECT_NE(before.combined(), after.combined());
    TearDown();
  }
}

TEST_F(StateHashTest, DumpCarriesTheDigestAsHexPerCategoryAndCombined) {
  const nlohmann::json dump = BuildStateDump(engine);
  const std::regex hex16("[0-9a-f]{16}");
  ASSERT_TRUE(dump["hash"].is_string());
  // regex_match needs the whole string to fit, so leading zeros must be kept and a prefix such as
  // 0x would fail.
  EXPECT_TRUE(std::regex_match(dump["hash"].get<std::string>(), hex16)) << dump["hash"];
  // Computed from the same engine with no frame in between, so the dump and the direct hash
  // describe one state.
  const SimulationHash sim = SimulationHash::Of(engine);
  EXPECT_EQ(dump["hash"], StateHash::Hex(sim.combined()));
  for (size_t i = 0; i < sim.parts.size(); ++i) {
    const std::string name(SimulationHash::kCategories[i]);
    EXPECT_EQ(dump["hashes"][name], StateHash::Hex(sim.parts[i])) << name;
  }
}

}  // namespace
}  // namespace vigil::test
