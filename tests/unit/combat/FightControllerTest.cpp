/*
 * Checks how a fighter moves between normal, blocking, attacking and damaged, when a touch costs
 * health, and how a punch steps the hero towards his opponent. The tests stand in for physics and
 * animation: they call OnTriggerEnter with a fist's collider, and OnHitAnimEnd or OnDamageAnimEnd
 * to finish a punch or a reaction. Damage travels from the controller to the DamageLog on the same
 * object, where it is counted. Tests that loop over cases reuse one fighter, so each round ends
 * with StartFight(false, nullptr) to bring him back to Normal. Separate tests with their own
 * engine cover faulty scene data and the fight manager's enemy list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/combat/Enemy.h"
#include "game/combat/FightButton.h"
#include "game/combat/FightController.h"
#include "game/combat/FightManager.h"
#include "game/combat/FightPlayerBehaviour.h"
#include "game/combat/IDamagable.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

// Takes damage and writes it down.
struct DamageLog final : Component, IDamagable {
  // One entry for each TakeDamage call, so the size counts the blows and an entry gives the
  // amount. Tests clear it between rounds.
  std::vector<float> hits;
  void TakeDamage(float d) override { hits.push_back(d); }
};

// A fighter with two hit volumes (Fist0, Fist1), one attack per volume, and an opponent's fist.
constexpr const char* kFighter = R"(
  {"name":"Fighter","components":[{"type":"Animator"},{"type":"DamageLog"},
    {"type":"FightController","_attackDamage":15,"_enemyHitTag":"EnemyHit",
     "_hitsInfo":[{"HitTypeIndex":0,"ActiveColliderIndex":0},{"HitTypeIndex":1,"ActiveColliderIndex":1}],
     "HitColliders":[{"ref":"Fighter/Fist0"},{"ref":"Fighter/Fist1"}]},
    {"type":"FightPlayerBehaviour","_lungeRange":2.6}],
   "children":[{"name":"Fist0","active":false},{"name":"Fist1","active":false}]},
  {"name":"Opponent"},
  {"name":"EnemyFist","tag":"EnemyHit","components":[{"type":"SphereCollider","isTrigger":true}]},
  {"name":"OtherFist","tag":"PlayerHit","components":[{"type":"SphereCollider","isTrigger":true}]},
  {"name":"Attacker","components":[{"type":"Animator"},{"type":"DamageLog"},
    {"type":"FightController","_attackDamage":15,"_enemyHitTag":"PlayerHit",
     "_hitsInfo":[{"HitTypeIndex":0,"ActiveColliderIndex":0}],"HitColliders":[{"ref":"Attacker/Fist"}]}],
   "children":[{"name":"Fist","tag":"EnemyHit","active":false,
     "components":[{"type":"SphereCollider","isTrigger":true}]}]})";

class FightControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered before the load, because the scene text names the type and the controller needs
    // an IDamagable on its object.
    TypeRegistry::Register<DamageLog>("DamageLog");
    Random::Seed(11);
    Log::ClearRing();
    // The project's tags: the fists carry the two sides' hit tags.
    ASSERT_TRUE(
        engine.LoadSceneFromJson(std::string(R"({"objects":[)") + kFighter + "]}", "fighter"));
    engine.Frame(0.02f);
  }
  GameObject& Obj(const std::string& path) { return *engine.Find(path); }
  template <class T>
  T& Get(const std::string& path) {
    return *Obj(path).GetComponent<T>();
  }
  FightController& fighter() { return Get<FightController>("Fighter"); }
  DamageLog& damage() { return Get<DamageLog>("Fighter"); }
  // Calls the trigger callback directly, so no overlap or physics step is needed. The fist is
  // looked up by path and has to be an active object, as EnemyFist and OtherFist are.
  void HitBy(const std::string& fist) { fighter().OnTriggerEnter(Get<SphereCollider>(fist)); }
  // Goes through the child list and not by path, because inactive objects are not found by path
  // and a fist is inactive until it strikes. The index follows the order of the children in
  // kFighter.
  bool FistOn(int i) {
    return Obj("Fighter").transform().children()[static_cast<size_t>(i)]->gameObject().activeSelf();
  }

  TestEngine engine{VIGIL_ASSETS_DIR};
};

TEST_F(FightControllerTest, AHitCountsOnlyFromTheOpponentsSideAndOnlyWhenTheGuardIsDown) {
  using S = FighterStates;
  struct Case {
    const char* what;
    bool inFight;
    // Brings the fighter into the state under test. It runs after StartFight, so the guard or the
    // punch belongs to the fight that is already set up.
    void (*prepare)(FightController&);
    const char* fist;
    S after;
    size_t hits;
  };
  const Case cases[] = {
      {"normal, in a fight: hit reaction", true, [](FightController&) {}, "EnemyFist", S::Damaged,
       1},
      {"normal, outside a fight: health only", false, [](FightController&) {}, "EnemyFist",
       S::Normal, 1},
      {"blocking: nothing", true, [](FightController& f) { f.Block(true); }, "EnemyFist",
       S::Blocking, 0},
      {"own side's fist: nothing", true, [](FightController&) {}, "OtherFist", S::Normal, 0},
      {"attacking, in a fight: the attack is lost", true, [](FightController& f) { f.Hit(); },
       "EnemyFist", S::Damaged, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fighter().StartFight(c.inFight, &Obj("Opponent").transform());
    damage().hits.clear();
    c.prepare(fighter());
    HitBy(c.fist);
    EXPECT_EQ(fighter().CurrentState(), c.after);
    ASSERT_EQ(damage().hits.size(), c.hits);
    // EnemyFist is a bare collider without a FightController, so the 15 has to come from the
    // fighter's own _attackDamage. Rows without a hit have no entry to read.
    if (c.hits) {
      EXPECT_FLOAT_EQ(damage().hits[0], 15);  // its own value, not the attacker's
    }
    // In the attacking row Hit() has switched a fist on; the reaction must switch it off, or the
    // lost punch could still strike.
    if (c.after == S::Damaged) {
      EXPECT_FALSE(FistOn(0) || FistOn(1));
    }
    fighter().StartFight(false, nullptr);
    EXPECT_EQ(fighter().CurrentState(), S::Normal);
  }
}

TEST_F(FightControllerTest, OneSwingOfOneFistHurtsOnceWhereverItTouchesAgain) {
  FightController& attacker = Get<FightController>("Attacker");
  SphereCollider& fist =
      *Obj("Attacker").transform().children()[0]->gameObject().GetComponent<SphereCollider>();
  for (bool inFight : {false, true}) {
    SCOPED_TRACE(inFight ? "in a fight" : "outside a fight");
    fighter().StartFight(inFight, &Obj("Attacker").transform());
    damage().hits.clear();
    attacker.Hit();
    fighter().OnTriggerEnter(fist);
    // Ends the reaction, so that in a fight the second touch meets a fighter in Normal. It must
    // then be refused because the swing has already struck, not because he is still hurt.
    fighter().OnDamageAnimEnd();
    fighter().OnTriggerEnter(fist);  // the same swing meets him again
    EXPECT_EQ(damage().hits.size(), 1u);
    attacker.OnHitAnimEnd();
    attacker.Hit();  // the next swing counts
    fighter().OnTriggerEnter(fist);
    EXPECT_EQ(damage().hits.size(), 2u);
    // StartFight is called on the fighter alone, so the attacker leaves Attacking through this
    // notice. Without it his Hit() in the next round would start nothing and no new swing would
    // count.
    attacker.OnHitAnimEnd();
    fighter().StartFight(false, nullptr);
  }
}

TEST_F(FightControllerTest, AnAttackCutShortByAHitDoesNotEndTheHitReaction) {
  fighter().StartFight(true, &Obj("Opponent").transform());
  fighter().Hit();
  ASSERT_EQ(fighter().CurrentState(), FighterStates::Attacking);
  // Either fist will do, since the test does not fix which of the two attacks is thrown.
  EXPECT_TRUE(FistOn(0) || FistOn(1));
  fighter().Hit();  // a second press during the attack starts nothing
  EXPECT_EQ(fighter().CurrentState(), FighterStates::Attacking);
  HitBy("EnemyFist");
  ASSERT_EQ(fighter().CurrentState(), FighterStates::Damaged);
  fighter().OnHitAnimEnd();  // the punch state is left only now, on the way to the reaction
  EXPECT_EQ(fighter().CurrentState(), FighterStates::Damaged);
  fighter().OnDamageAnimEnd();
  EXPECT_EQ(fighter().CurrentState(), FighterStates::Normal);
  fighter().OnDamageAnimEnd();  // a second notice changes nothing
  EXPECT_EQ(fighter().CurrentState(), FighterStates::Normal);
}

TEST_F(FightControllerTest, APunchAtAnOpponentJustOutOfReachStepsTheHeroIn) {
  struct Case {
    const char* what;
    float distance;
    bool inFight;
    float after;  // the distance 0.3 s after the press
  };
  // _lungeRange is 2.6 in the scene, so 2.55 is just inside it and 3.0 outside. A step ends 1.15
  // away, yet a hero at 1.25 is left alone: he already reaches his opponent.
  const Case cases[] = {
      {"backing off, 2 m away: in to 1.15", 2.0f, true, 1.15f},
      {"near the range's end", 2.55f, true, 1.15f},
      {"within reach already: he stays", 1.25f, true, 1.25f},
      {"beyond the range: he stays", 3.0f, true, 3.0f},
      {"no fight (a street punch): he stays", 2.0f, false, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Transform& hero = Obj("Fighter").transform();
    hero.SetPosition(Vec3(0));
    // (0.6, 0.8) has length 1, so the opponent stands exactly c.distance away but off both axes:
    // 2.0 puts him at (1.2, 0, 1.6). A step along one axis alone would miss the expected distance.
    Obj("Opponent").transform().SetPosition(Vec3(0.6f * c.distance, 0, 0.8f * c.distance));
    fighter().StartFight(c.inFight, c.inFight ? &Obj("Opponent").transform() : nullptr);
    // The punch goes through the player behaviour, which holds the lunge range, and must still
    // reach the controller as an attack. The 15 frames of 0.02 s below make up the 0.3 s.
    Get<FightPlayerBehaviour>("Fighter").Attack();
    ASSERT_EQ(fighter().CurrentState(), FighterStates::Attacking);
    for (int i = 0; i < 15; ++i) engine.Frame(0.02f);
    EXPECT_NEAR(glm::distance(hero.position(), Obj("Opponent").transform().position()), c.after,
                0.02f);
    EXPECT_NEAR(hero.position().y, 0.f, 1e-4f);
    fighter().OnHitAnimEnd();
    fighter().StartFight(false, nullptr);
  }
}

TEST_F(FightControllerTest, SwitchingAVolumeOnLeavesTheOthersAndSwitchingOffClearsAll) {
  fighter().SetHitColliders(true, 0);
  fighter().SetHitColliders(true, 1);
  EXPECT_TRUE(FistOn(0) && FistOn(1));
  // The index matters only when switching on: switching off volume 1 has to clear Fist0 as well.
  fighter().SetHitColliders(false, 1);
  EXPECT_FALSE(FistOn(0) || FistOn(1));
}

// CanHit says the fighter is free to act; Hit starts an attack only from Normal, so a raised
// guard must come down before a punch.
TEST_F(FightControllerTest, APunchIsAskedForWhenFreeButStartsOnlyFromNormal) {
  using S = FighterStates;
  // How a row brings the fighter out of Normal before the punch is asked for; Idle leaves him
  // there.
  enum class Before { Idle, Guard, Punch, Hurt };
  struct Case {
    const char* what;
    Before prepare;
    S before;
    bool canHit;
    S after;  // once Hit() was asked for
  };
  const Case cases[] = {
      {"normal", Before::Idle, S::Normal, true, S::Attacking},
      {"blocking", Before::Guard, S::Blocking, true, S::Blocking},
      {"attacking", Before::Punch, S::Attacking, false, S::Attacking},
      {"hurt", Before::Hurt, S::Damaged, false, S::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fighter().StartFight(true, &Obj("Opponent").transform());
    if (c.prepare == Before::Guard) fighter().Block(true);
    if (c.prepare == Before::Punch) fighter().Hit();
    if (c.prepare == Before::Hurt) HitBy("EnemyFist");
    ASSERT_EQ(fighter().CurrentState(), c.before);
    // Read before Hit() because the rows differ: a fighter who is already punching has a fist on,
    // while one who is blocking or hurt has none. A refused punch must keep either picture.
    const bool fistsBefore = FistOn(0) || FistOn(1);
    EXPECT_EQ(fighter().CanHit(), c.canHit);
    fighter().Hit();
    EXPECT_EQ(fighter().CurrentState(), c.after);
    if (c.before != S::Normal) {
      EXPECT_EQ(FistOn(0) || FistOn(1), fistsBefore) << "a refused punch switches no volume";
    } else {
      EXPECT_TRUE(FistOn(0) || FistOn(1));
    }
    fighter().StartFight(false, nullptr);
  }
  // The guard down, the same fighter punches.
  fighter().StartFight(true, &Obj("Opponent").transform());
  fighter().Block(true);
  fighter().Block(false);
  fighter().Hit();
  EXPECT_EQ(fighter().CurrentState(), S::Attacking);
}

// The enemy's state is its state machine's own: scene data that sets it is refused by name.
TEST(EnemyData, TheStateIsNotSceneData) {
  TestEngine engine;
  Log::ClearRing();
  // One unknown field fails the whole load, and the log names both the component and the field.
  EXPECT_FALSE(engine.LoadSceneFromJson(
      R"({"objects":[{"name":"Thug","components":[{"type":"Enemy","State":2}]}]})", "state"));
  EXPECT_TRUE(Log::Contains("field 'Enemy.State': unknown field"));
}

TEST(FightControllerFaults, AFighterWithoutAttacksSaysSoAndNeverAttacks) {
  TestEngine engine;
  Log::ClearRing();
  // Both faults are reported without failing the load, and no frame has run, so the messages come
  // from loading itself. Idle lists no HitColliders, which makes the count 0 and index 3 out of
  // range.
  ASSERT_TRUE(engine.LoadSceneFromJson(
      R"({"objects":[{"name":"Idle","components":[{"type":"Animator"},{"type":"FightController",
          "_hitsInfo":[{"HitTypeIndex":0,"ActiveColliderIndex":3}]}]},
        {"name":"Empty","components":[{"type":"Animator"},{"type":"FightController"}]}]})",
      "faults"));
  EXPECT_TRUE(
      Log::Contains("FightController on 'Empty': _hitsInfo is empty; this fighter cannot attack"));
  EXPECT_TRUE(Log::Contains(
      "FightController on 'Idle': _hitsInfo[0].ActiveColliderIndex 3 is outside HitColliders (0)"));
  EXPECT_TRUE(Log::Contains("FightController on 'Idle': no IDamagable on the object"));
  auto* empty = engine.Find("Empty")->GetComponent<FightController>();
  empty->Hit();
  EXPECT_EQ(empty->CurrentState(), FighterStates::Normal);
  auto* idle = engine.Find("Idle")->GetComponent<FightController>();
  idle->Hit();  // a bad index throws the punch without a volume
  EXPECT_EQ(idle->CurrentState(), FighterStates::Attacking);
}

// The list keeps each enemy once, in joining order, and the button is lit exactly while it is
// not empty.
TEST(FightManagerList, KeepsEachEnemyOnceAndTheButtonFollowsIt) {
  TestEngine engine;
  ASSERT_TRUE(engine.LoadSceneFromJson(
      R"({"objects":[{"name":"Button","components":[{"type":"FightButton"}]},
        {"name":"Fights","components":[{"type":"FightManager","_fightButton":{"ref":"Button"}}]},
        {"name":"A","components":[{"type":"Enemy"}]},{"name":"B","components":[{"type":"Enemy"}]}]})",
      "list"));
  engine.Frame(0.02f);
  FightManager& m = *FightManager::Instance;
  FightButton& button = *engine.Find("Button")->GetComponent<FightButton>();
  Enemy* a = engine.Find("A")->GetComponent<Enemy>();
  Enemy* b = engine.Find("B")->GetComponent<Enemy>();
  EXPECT_FALSE(button.isActive());
  // The result tells whether the enemy was new to the list: true for the first call, false when he
  // is already there.
  EXPECT_TRUE(m.AddFighterToList(a));
  EXPECT_FALSE(m.AddFighterToList(a));
  EXPECT_TRUE(m.AddFighterToList(b));
  ASSERT_EQ(m.fighters().size(), 2u);
  EXPECT_EQ(m.fighters()[0].get(), a);
  EXPECT_TRUE(button.isActive());
  m.RemoveFighterFromList(a);
  // Removing an enemy who is no longer listed must do no harm. The button stays lit because b is
  // still in the list.
  m.RemoveFighterFromList(a);
  EXPECT_TRUE(button.isActive());
  engine.Destroy(&b->gameObject());  // gone without leaving the list: forgotten next frame
  engine.Frame(0.02f);
  engine.Frame(0.02f);
  EXPECT_TRUE(m.fighters().empty());
  EXPECT_FALSE(button.isActive());
}

}  // namespace
}  // namespace vigil::test
