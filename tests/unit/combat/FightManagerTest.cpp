#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/combat/Enemy.h"
#include "game/combat/FightButton.h"
#include "game/combat/FightCamera.h"
#include "game/combat/FightController.h"
#include "game/combat/FightManager.h"
#include "game/hero/PlayerControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "support/SceneFixture.h"

namespace vigil::test {
namespace {

// A street at the fight manager's scale: the hero at the origin, the button, both cameras (the
// fight camera hangs under the hero, turned across the fight) and three thugs, all listed by
// hand. The thugs are bare Enemy objects: no fists, AI or agent, so nothing moves on its own.
std::string Street(float ax, float bx, float cx) {
  auto thug = [](const char* name, float x) {
    return std::string(R"({"name":")") + name + R"(","transform":{"position":[)" +
           std::to_string(x) + R"(,0,0]},"components":[{"type":"Enemy","StartingHealth":10}]})";
  };
  return R"({"name":"Button","components":[{"type":"FightButton"}]},
    {"name":"Fights","components":[{"type":"FightManager","_fightButton":{"ref":"Button"},
      "_fightCam":{"ref":"Hero/FightCam"}}]},
    {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"}]},
    {"name":"Hero","components":[{"type":"Rigidbody"},{"type":"Animator"},{"type":"PlayerControl"}],
     "children":[{"name":"FightCam","active":false,"transform":{"position":[0,1.7,0],"rotation":[0,90,0]},
       "components":[{"type":"Camera"},{"type":"FightCamera"}]}]},)" +
         thug("A", ax) + "," + thug("B", bx) + "," + thug("C", cx);
}

struct PrefsScope {
  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
  PrefsScope() { Prefs::SetStore(store.get()); }
  ~PrefsScope() { Prefs::SetStore(nullptr); }
};

class FightManagerTest : public SceneFixture {
 protected:
  void SetUp() override {
    Input::Reset();
    Random::Seed(5);
  }
  void TearDown() override { Input::Reset(); }
  // Loads the street and lists the thugs in `order` (names), as chasing them would, before the
  // first frame would list them in scene order.
  void Street(float ax, float bx, float cx, const std::string& order = "ABC") {
    Load(test::Street(ax, bx, cx));
    mainCam = &Obj("Cam");
    fightCam = &Obj("Hero").transform().children()[0]->gameObject();
    for (char n : order) {
      Enemy& e = thug(std::string(1, n));
      e.SwitchState(EnemyStates::Chasing);
      ASSERT_TRUE(m().fighters().back().get() == &e);
    }
    Frames(0.02f);
  }
  void Frames(float seconds) {
    const int n = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      engine.Frame(0.02f);
    }
  }
  FightManager& m() { return *FightManager::Instance; }
  Enemy& thug(const std::string& name) { return Get<Enemy>(name); }
  FightButton& button() { return Get<FightButton>("Button"); }
  bool FightCamOn() { return fightCam->activeSelf(); }

  PrefsScope prefs;
  GameObject* mainCam = nullptr;  // the cameras, held: a lookup skips the inactive one
  GameObject* fightCam = nullptr;
};

// Press (the lit button) or the space key: the closest thug fights, the others walk back and
// leave the list. The press darkens the button; the key leaves its light alone.
TEST_F(FightManagerTest, AFightStartsAgainstTheClosestAndTheOthersStandBack) {
  struct Case {
    const char* what;
    bool byKey;
    bool dimmed;  // a mission darkened the button first
    bool litDuringFight;
  };
  const Case cases[] = {{"the fight button", false, false, false},
                        {"the space key", true, false, true},
                        {"the space key, the button dimmed", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Street(6, 3, -4);
    ASSERT_TRUE(button().isActive());
    if (c.dimmed) m().DisableFightButton();
    if (c.byKey) {
      Input::PressKeyOnce(Key::Space);
      engine.Frame(0.02f);
    } else {
      button().PointerDown();
    }
    ASSERT_TRUE(m().IsFight());
    EXPECT_EQ(m().currentEnemy(), &thug("B"));
    EXPECT_EQ(thug("B").State(), EnemyStates::InFight);
    EXPECT_EQ(PlayerControl::Instance->state(), PlayerControl::CharacterStates::Fighting);
    for (const char* other : {"A", "C"}) {
      EXPECT_EQ(thug(other).State(), EnemyStates::Walking) << other;
    }
    ASSERT_EQ(m().fighters().size(), 1u);
    EXPECT_EQ(m().fighters()[0].get(), &thug("B"));
    EXPECT_EQ(button().isActive(), c.litDuringFight);
    EXPECT_TRUE(FightCamOn());
    EXPECT_EQ(m().CurrentCamTrns(), &fightCam->transform());
    EXPECT_FALSE(mainCam->activeSelf());
    // Distance-based detail (animation, avoidance) measures from the camera that draws.
    EXPECT_EQ(Camera::main(), fightCam->GetComponent<Camera>());
  }
}

// Strictly nearer wins, so of two at the same distance the one that joined first fights,
// whatever the scene's order.
TEST_F(FightManagerTest, OfTwoAtTheSameDistanceTheFirstToJoinFights) {
  for (const std::string order : {"AB", "BA"}) {
    SCOPED_TRACE(order);
    Street(3, -3, 20, order);
    EXPECT_EQ(m().GetClosestOpponent(), &thug(order.substr(0, 1)));
  }
}

// A thug with fists and a fight AI, standing at the hero on the street (the hero at the origin).
std::string Puncher(float x) {
  return std::string(R"({"name":"P","transform":{"position":[)") + std::to_string(x) +
         R"(,0,0]},"components":[{"type":"Animator"},
      {"type":"Enemy","StartingHealth":10,"StreetPunchDelay":2},
      {"type":"FightController","_enemyHitTag":"PlayerHit",
       "_hitsInfo":[{"HitTypeIndex":0,"ActiveColliderIndex":0}],"HitColliders":[{"ref":"P/Fist"}]},
      {"type":"FightAiBehaviour"}],
     "children":[{"name":"Fist","active":false}]})";
}

// Outside a fight a punch plays no hit reaction, so an enemy at the hero would punch again the
// moment its last punch ended: it keeps the fight AI's rhythm instead, and a punch thrown just
// before the fight began counts as the fight's first.
TEST_F(FightManagerTest, AThugAtTheHeroPunchesAtTheFightRhythmInAndOutOfTheFight) {
  Load(test::Street(20, 30, 40) + "," + Puncher(1.1f));
  Get<Rigidbody>("Hero").SetKinematic(true);  // no ground here: he stays where he stands
  Frames(0.02f);
  Enemy& p = Get<Enemy>("P");
  FightController& fists = Get<FightController>("P");
  auto punchEnds = [&] {
    ASSERT_EQ(fists.CurrentState(), FighterStates::Attacking);
    fists.OnHitAnimEnd();  // as the punch clip's end would
  };
  p.SwitchState(EnemyStates::Chasing);
  p.SwitchState(EnemyStates::CanHit);
  Frames(0.04f);
  punchEnds();
  Frames(1.8f);
  EXPECT_EQ(fists.CurrentState(), FighterStates::Normal) << "the next punch waits";
  Frames(0.3f);
  punchEnds();
  // The fight starts at once after that punch: the fight AI lets the rest of the two seconds run.
  Frames(0.1f);
  m().StartFight(true);
  ASSERT_EQ(m().currentEnemy(), &p);
  Frames(1.5f);
  EXPECT_NE(fists.CurrentState(), FighterStates::Attacking)
      << "no second blow straight after the first";
  Frames(0.6f);
  EXPECT_EQ(fists.CurrentState(), FighterStates::Attacking);
}

// With room for one street chaser, a second thug near the hero keeps to its route.
TEST_F(FightManagerTest, NoMoreThugsChaseThanTheSceneAllows) {
  Load(test::Street(2, 3, 40));
  m().MaxStreetChasers = 1;
  Frames(0.1f);
  int chasing = 0;
  for (const char* n : {"A", "B"}) chasing += thug(n).State() == EnemyStates::Chasing;
  EXPECT_EQ(chasing, 1);
  EXPECT_EQ(m().fighters().size(), 1u);
  EXPECT_FALSE(m().StreetChaserWanted());
}

// Two seconds of game time after a death the fight is over, whether the dead one was the
// opponent or a bystander who had been sent back; the street camera draws again.
TEST_F(FightManagerTest, TheFightEndsTwoSecondsAfterADeath) {
  for (const char* dies : {"B", "A"}) {
    SCOPED_TRACE(dies);
    Street(6, 3, -4);
    button().PointerDown();
    ASSERT_EQ(m().currentEnemy(), &thug("B"));
    thug(dies).TakeDamage(50);
    ASSERT_TRUE(thug(dies).Dead);
    Frames(1.9f);
    EXPECT_TRUE(m().IsFight());
    EXPECT_TRUE(FightCamOn());
    Frames(0.2f);
    EXPECT_FALSE(m().IsFight());
    EXPECT_FALSE(FightCamOn());
    EXPECT_TRUE(mainCam->activeSelf());
    EXPECT_EQ(m().CurrentCamTrns(), &mainCam->transform());
    EXPECT_EQ(Camera::main(), mainCam->GetComponent<Camera>());
    EXPECT_EQ(PlayerControl::Instance->state(), PlayerControl::CharacterStates::Normal);
    Frames(1);
    EXPECT_FALSE(m().IsFight()) << "one death ends one fight";
  }
}

// The delay is the dying enemy's own (template data), read at his death.
TEST_F(FightManagerTest, TheFightEndsAfterTheDyingEnemysOwnDelay) {
  Street(6, 3, -4);
  button().PointerDown();
  ASSERT_EQ(m().currentEnemy(), &thug("B"));
  thug("B").EndFightDelay = 0.5f;
  thug("B").TakeDamage(50);
  Frames(0.4f);
  EXPECT_TRUE(m().IsFight());
  Frames(0.2f);
  EXPECT_FALSE(m().IsFight());
}

// The camera's local place follows the fighters' distance d: (d/2 + 2, its own height, d/2);
// it looks 12 degrees down, never rolled, along the yaw its parent gives it.
TEST_F(FightManagerTest, TheFightCameraFollowsTheFightersDistance) {
  Street(6, 3, -4);
  button().PointerDown();
  Transform& cam = fightCam->transform();
  Transform& hero = Obj("Hero").transform();
  for (float x : {3.f, 1.f, 8.f}) {
    SCOPED_TRACE(x);
    thug("B").transform().SetPosition({x, 0, 0});
    Frames(0.02f);
    const float d = glm::distance(thug("B").transform().position(), hero.position());
    EXPECT_NEAR(cam.localPosition().x, d * 0.5f + 2, 1e-4f);
    EXPECT_NEAR(cam.localPosition().y, 1.7f, 1e-4f);
    EXPECT_NEAR(cam.localPosition().z, d * 0.5f, 1e-4f);
    // Across the fight: the hero's right (the scene turns the camera 90 degrees under him).
    const Vec3 f = cam.forward();
    EXPECT_NEAR(f.y, -std::sin(glm::radians(12.f)), 1e-4f);
    const Vec3 flat = glm::normalize(Vec3(f.x, 0, f.z));
    EXPECT_NEAR(glm::dot(flat, hero.right()), 1, 1e-4f);
    EXPECT_NEAR(cam.right().y, 0, 1e-4f) << "no roll";
  }
}

// A lamp post between the camera's place and the fight: the camera swings round the fight to
// where it sees both fighters, still looking at the middle; walled in on both sides, it comes in
// before the wall. (The hero at the origin faces B at x = 3: the camera's place is (1.5, 1.7,
// -3.5).)
TEST_F(FightManagerTest, TheFightCameraKeepsLampPostsOutOfItsView) {
  auto box = [](const char* name, float x, float z, float width, bool active) {
    return std::string(R"(,{"name":")") + name + R"(","active":)" + (active ? "true" : "false") +
           R"(,"transform":{"position":[)" + std::to_string(x) + ",1.5," + std::to_string(z) +
           R"(]},"components":[{"type":"BoxCollider","size":[)" + std::to_string(width) + ",3,0.3]}]}";
  };
  Load(test::Street(6, 3, -4) + box("Post", 1.5f, -2, 0.3f, true) + box("WallA", 1.5f, -1.6f, 14, false) +
       box("WallB", 1.5f, 1.6f, 14, false));
  fightCam = &Obj("Hero").transform().children()[0]->gameObject();
  // Turned as the game scene turns it: looking across at the fight from the hero's right.
  fightCam->transform().SetLocalEulerAngles({0, -90, 0});
  for (const char* n : {"A", "B", "C"}) thug(n).SwitchState(EnemyStates::Chasing);
  Frames(0.02f);
  button().PointerDown();
  Frames(0.1f);
  ASSERT_TRUE(m().IsFight());
  Transform& cam = fightCam->transform();
  EXPECT_NE(fightCam->GetComponent<FightCamera>()->orbit(), 0);
  const Vec3 middle(1.5f, 1.3f, 0);
  for (const Vec3& chest : {Vec3(0, 1.3f, 0), middle, Vec3(3, 1.3f, 0)}) {
    const Vec3 line = chest - cam.position();
    EXPECT_FALSE(Physics::Raycast(cam.position(), glm::normalize(line), glm::length(line)))
        << "the post hides " << ::testing::PrintToString(chest);
  }
  const Vec3 toMiddle = glm::normalize(middle - cam.position());
  const Vec3 f = cam.forward();
  EXPECT_GT(glm::dot(glm::normalize(Vec3(f.x, 0, f.z)), glm::normalize(Vec3(toMiddle.x, 0, toMiddle.z))), 0.99f);
  EXPECT_NEAR(f.y, -std::sin(glm::radians(12.f)), 1e-4f);
  EXPECT_NEAR(cam.right().y, 0, 1e-4f) << "no roll";

  for (const char* wall : {"WallA", "WallB"}) {
    for (const auto& o : engine.objects())
      if (o->name() == wall) o->SetActive(true);
  }
  Frames(0.1f);
  EXPECT_EQ(fightCam->GetComponent<FightCamera>()->orbit(), 0);
  EXPECT_GT(cam.position().z, -1.45f) << "in front of the wall";
  EXPECT_LT(cam.position().z, -1.0f);
}

}  // namespace
}  // namespace vigil::test
