// Mission world objects and guards on a small mission world: the zone border and its warning's
// countdown, trigger points, custom events pressed on the HUD, spawners, and the guards sent at
// the hero one at a time.
#include <cmath>
#include <string>

#include "game/combat/FightManager.h"
#include "game/combat/QuestEntity.h"
#include "game/interface/UIManager.h"
#include "game/missions/EventListenerUI.h"
#include "game/missions/QuestBorderWarning.h"
#include "game/missions/QuestZoneBorder.h"
#include "game/missions/Spawner.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Text.h"
#include "unit/missions/MissionFixture.h"

namespace vigil::test {
namespace {

// A HUD holding only the zone warning, and a stand-in for the hero's transform.
const std::string kWarningHud = R"(,
  {"name":"HUD","components":[{"type":"UIManager","_questBorderWarning":{"ref":"HUD/Warn"}}],
   "children":[{"name":"Warn","active":false,"components":[{"type":"QuestBorderWarning",
       "_ui":{"ref":"HUD/Warn/UI"},"_timerTextField":{"ref":"HUD/Warn/UI/Timer"}}],
     "children":[{"name":"UI","children":[{"name":"Timer","components":[{"type":"Text"}]}]}]}]},
  {"name":"HeroAt"})";

// Places the hero by moving a bare transform with no body, so each distance to the border is
// exactly what a test sets.
class QuestZoneTest : public MissionTest {
 protected:
  // One mission of one stage; its zone a cylinder 20 across (radius 10) at the origin.
  void SetUp() override {
    Write("missions/a.json", MissionFile("Q1Name", {Stage(0, 0, "E", 1)}));
    Load(1, 1, {"missions/a.json"}, kWarningHud);
    GameObject& zone = Obj("Zone1");
    zone.AddComponent<MeshRenderer>()->SetMesh(Primitives::Cylinder());
    // Mesh and scale are both in place before the first frame and before Init, so the border can
    // be measured from the finished cylinder.
    zone.transform().SetLocalScale(Vec3(20, 4, 20));
    Run(0.02f);
    BeginAndWatch();
  }
  // Kept apart from SetUp because a failed mission is begun a second time. Begin comes first, then
  // Init hands the border the mission and the transform to watch.
  void BeginAndWatch() {
    Mission(0).Begin();
    Obj("Zone1").GetComponent<QuestZoneBorder>()->Init(&Mission(0), &Obj("HeroAt").transform());
  }
  // z stays 0, so the distance from the centre is sqrt(x*x + y*y). A move shows on the warning
  // only after a frame has run.
  void HeroTo(float x, float y = 0) { Obj("HeroAt").transform().SetPosition(Vec3(x, y, 0)); }
  QuestBorderWarning& Warning() { return *UIManager::Instance->questBorderWarning(); }
  // Reads the flag of the warning's own object, which starts inactive in the HUD, not that of its
  // UI child.
  bool Warned() { return Warning().gameObject().activeSelf(); }
  std::string TimerText() { return engine->Find("HUD/Warn/UI/Timer")->GetComponent<Text>()->text(); }
};

TEST_F(QuestZoneTest, TheWarningShowsAtTheRadiusInThreeDimensions) {
  EXPECT_FLOAT_EQ(Obj("Zone1").GetComponent<QuestZoneBorder>()->borderRadius(), 10);
  struct Case {
    float x, y;
    // Exactly 10 already warns. At (7.2, 7.2) both coordinates are under 10 but the distance is
    // about 10.18, so checking each axis alone would miss it; (0, 10.5) shows that height counts.
    bool warned;
  } cases[] = {{0, 0, false}, {9.9f, 0, false}, {10, 0, true}, {0, 9.9f, false}, {0, 10.5f, true}, {7.2f, 7.2f, true}};
  // The cases share one zone and run in order, so (0, 9.9) after (10, 0) also checks that the
  // warning goes off again.
  for (const Case& c : cases) {
    HeroTo(c.x, c.y);
    Run(0.02f);
    EXPECT_EQ(Warned(), c.warned) << c.x << ", " << c.y;
  }
  const Material* mat = Obj("Zone1").GetComponent<QuestZoneBorder>()->material();
  ASSERT_NE(mat, nullptr);
  const float offset = mat->mainTextureOffset.y;
  Run(1.0f);
  // One 0.02 s frame scrolls 0.01, so the tolerance allows two frames either way.
  EXPECT_NEAR(mat->mainTextureOffset.y - offset, 0.5f, 0.02f) << "the stripes scroll 0.5 a second";
}

TEST_F(QuestZoneTest, LeavingCountsDownComingBackCancelsAndRunningOutFailsTheMission) {
  HeroTo(12);
  Run(0.02f);
  ASSERT_TRUE(Warned());
  // The text is read one frame after the warning appears. The few hundredths already counted still
  // round to 15.
  Run(0.02f);
  EXPECT_EQ(TimerText(), "15s");
  Run(14);
  EXPECT_NEAR(Warning().timer(), 1, 0.05f);
  HeroTo(0);
  Run(0.02f);
  EXPECT_FALSE(Warned()) << "back inside at 14 s";
  HeroTo(12);
  Run(0.04f);
  EXPECT_NEAR(Warning().timer(), 15, 0.05f) << "a new countdown starts at 15";
  EXPECT_EQ(TimerText(), "15s");

  // Some 0.04 s of this countdown has already run, so 15 s more is sure to take it past zero.
  Run(15);
  EXPECT_TRUE(Warning().expired());
  EXPECT_FALSE(Obj("UI").activeSelf());
  EXPECT_FALSE(GroupOn(1, 1)) << "the stage's group goes at once";
  EXPECT_EQ(Time::timeScale(), 0) << "the failure's end panel stops time";
  HeroTo(0);  // back inside while the end panel is up: the ending still runs
  // With the time scale at 0 this half second adds no game time, so the mission is still active.
  // Resume lets time go on, and 2.1 s is then enough for the ending to finish.
  Run(0.5f);
  EXPECT_TRUE(Manager().IsQuestActive());
  UIManager::Instance->Resume();
  Run(2.1f);
  EXPECT_FALSE(Manager().IsQuestActive());
  EXPECT_EQ(QuestManager::CurrentQuestId(), 0);
  EXPECT_FALSE(Warned());
  EXPECT_FALSE(Obj("Zone1").activeSelf());

  // Offered again; the new attempt counts from 15 again.
  Run(10.1f);
  EXPECT_TRUE(Mission(0).HasMarker());
  BeginAndWatch();
  HeroTo(12);
  Run(0.04f);
  // The same warning object serves both attempts, so the expired state left by the first must be
  // cleared, or the second would start out already lost.
  EXPECT_FALSE(Warning().expired());
  EXPECT_NEAR(Warning().timer(), 15, 0.05f);
}

TEST(QuestBorderWarningText, SecondsReadLikeTheDefaultNumberFormat) {
  struct Case {
    float s;
    const char* text;
  };
  Device::OverrideLanguage("en");
  // Rounded to one decimal, with a trailing zero dropped: 14.98 gives 15.0 and so "15s". 0.25 and
  // 0.75 are exact in binary and lie halfway, and go to the even digit: 0.2 and 0.8, where
  // rounding halves up would give 0.3.
  const Case cases[] = {{15, "15s"}, {14.98f, "15s"}, {14.93f, "14.9s"}, {0.25f, "0.2s"}, {0.75f, "0.8s"}, {0.01f, "0s"}};
  for (const Case& c : cases) EXPECT_EQ(QuestBorderWarning::FormatSeconds(c.s), c.text) << c.s;
  // Russian: its own unit and a decimal comma, no Latin letter.
  Device::OverrideLanguage("ru");
  EXPECT_EQ(QuestBorderWarning::FormatSeconds(12.2f), "12,2 с");
  EXPECT_EQ(QuestBorderWarning::FormatSeconds(15), "15 с");
  Device::OverrideLanguage("");
}

// The hero's collider, a trigger point, a custom event on a pressed widget (and one without its
// event), and a spawner in a stage group.
TEST_F(MissionTest, PointsPressesAndSpawnersRaiseAndMakeWhatTheirStagesCount) {
  Write("templates/thing.json", R"({"objects":[{"name":"Spawned"}]})");
  Write("missions/a.json", MissionFile("Q1Name", {Stage(0, 0, "Point", 3), Stage(0, 1, "Attack", 2)}));
  Load(1, 2, {"missions/a.json"}, R"(,
    {"name":"Walker","tag":"Player","transform":{"position":[20,0,0]},
     "components":[{"type":"Rigidbody","isKinematic":true},{"type":"SphereCollider","radius":0.5}]},
    {"name":"Point","components":[{"type":"SphereCollider","isTrigger":true,"radius":1},
       {"type":"QuestPoint","_eventType":"Point"}]},
    {"name":"AttackButton","components":[{"type":"CustomEvent","_eventType":"Attack"},{"type":"EventListenerUI"}]},
    {"name":"Bare","components":[{"type":"EventListenerUI"}]},
    {"name":"Spawn","active":false,"transform":{"position":[3,0,4]},
     "components":[{"type":"Spawner","_somethingToSpawn":{"template":"templates/thing.json"}}]})");
  Run(0.1f);
  Mission(0).Begin();
  // The walker must leave between visits, since standing inside the trigger is a single entry. At
  // 20 away it is well clear of the two radii, 1 and 0.5, and each stop gets 0.1 s for the physics
  // to notice.
  for (int i = 0; i < 3; ++i) {
    Obj("Walker").transform().SetPosition(Vec3(0));
    Run(0.1f);
    Obj("Walker").transform().SetPosition(Vec3(20, 0, 0));
    Run(0.1f);
  }
  ASSERT_EQ(Mission(0).CurrentStageId(), 1) << "three entries, three events";

  // Presses go straight to the listener, so the buttons need no graphic or screen position. The
  // first real one takes the count from 2 to 1, which keeps the mission running for the spawner
  // steps below.
  const PointerEventData press{};
  Obj("Bare").GetComponent<EventListenerUI>()->OnPointerDown(press);
  EXPECT_EQ(Mission(0).CurrentStage()->eventsLeft(), 2) << "no CustomEvent: nothing";
  Obj("AttackButton").GetComponent<EventListenerUI>()->OnPointerDown(press);
  EXPECT_EQ(Mission(0).CurrentStage()->eventsLeft(), 1);

  auto spawned = [&] {
    int n = 0;
    for (auto& o : engine->objects()) n += o->name() == "Spawned";
    return n;
  };
  // No frame runs between on and off, so each copy has to come from the activation itself and not
  // from a later update.
  for (int i = 0; i < 2; ++i) {
    Obj("Spawn").SetActive(true);
    Obj("Spawn").SetActive(false);
  }
  Run(0.02f);
  EXPECT_EQ(spawned(), 2) << "switched on twice, two copies, kept when the spawner goes off";
  Obj("AttackButton").GetComponent<EventListenerUI>()->OnPointerDown(press);  // the mission is won
  Run(2.1f);
  EXPECT_EQ(spawned(), 0) << "the mission's end destroys them";
}

// Three guards at 3, 5 and 7 from the hero (and a ranged one at 4 on the other side) with the
// fight manager. Bare guards: no fists, AI or agent, so the state machine is all that runs.
const std::string kGuards = R"(,
  {"name":"Button","components":[{"type":"FightButton"}]},
  {"name":"Fights","components":[{"type":"FightManager","_fightButton":{"ref":"Button"}}]},
  {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"}]},
  {"name":"Hero","components":[{"type":"Rigidbody","isKinematic":true},{"type":"Animator"},{"type":"PlayerControl"}]},
  {"name":"G1","transform":{"position":[3,0,0]},"components":[{"type":"QuestEntity","StartingHealth":10}]},
  {"name":"G2","transform":{"position":[5,0,0]},"components":[{"type":"QuestEntity","StartingHealth":10}]},
  {"name":"G3","transform":{"position":[7,0,0]},"components":[{"type":"QuestEntity","StartingHealth":10}]},
  {"name":"Roof","transform":{"position":[-4,0,0]},"components":[{"type":"QuestEntityRanged","StartingHealth":10}]})";

class QuestGuardsTest : public MissionTest {
 protected:
  void SetUp() override {
    // Four deaths are needed and there are four guards, so killing one leaves 3 and the mission
    // goes on.
    Write("missions/a.json", MissionFile("Q1Name", {Stage(0, 0, "EnemyDead", 4)}));
    Load(1, 1, {"missions/a.json"}, kGuards);
    Run(0.02f);
    Mission(0).Begin();
  }
  // Also used for Roof, so the lookup has to find a QuestEntityRanged by its base type.
  QuestEntity& G(const std::string& name) { return *Obj(name).GetComponent<QuestEntity>(); }
  std::string Chasing() {
    std::string s;
    // Joins the names of living chasers in a fixed order: "G1" means G1 alone, "G1G2" would mean
    // two at once, and an empty result means nobody.
    for (const char* n : {"G1", "G2", "G3", "Roof"}) s += !G(n).Dead && G(n).IsChasing() ? n : "";
    return s;
  }
  FightManager& Fights() { return *FightManager::Instance; }
  // Frames with the hero held at _heroAt (nothing here stands him on a floor).
  void Steps(float seconds) {
    // Adding 0.5 rounds to the nearest frame count. Without it a quotient such as 0.1 / 0.02
    // landing just under 5 would be cut to 4.
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
      Obj("Hero").transform().SetPosition(_heroAt);
      Run(0.02f);
    }
  }
  Vec3 _heroAt{0};
};

TEST_F(QuestGuardsTest, OneGuardAtATimeAndTheNextWhenTheFightEnds) {
  Steps(0.1f);
  EXPECT_EQ(Chasing(), "G1") << "the first to join runs; the others wait listed";
  EXPECT_EQ(G("G2").State(), EnemyStates::Waiting);
  EXPECT_EQ(Fights().fighters().size(), 3u) << "the ranged guard never joins";

  Fights().StartFight(true);
  EXPECT_EQ(G("G1").State(), EnemyStates::InFight);
  EXPECT_EQ(G("G3").State(), EnemyStates::Waiting);
  G("G1").Die();
  G("G1").Die();  // the hook hitting the ragdoll
  EXPECT_EQ(Mission(0).CurrentStage()->eventsLeft(), 3) << "one EnemyDead for one death";
  // The two steps bracket the pause after a death: at 1.9 s nobody has been sent yet, and by 2.1 s
  // the fight is over and G2 is running.
  Steps(1.9f);
  EXPECT_EQ(Chasing(), "");
  Steps(0.2f);
  EXPECT_FALSE(Fights().IsFight());
  EXPECT_EQ(Chasing(), "G2") << "the fight's end sends the next";

  // From here even G3, the nearest, is 93 away, so the guards give up the chase and leave the
  // list.
  _heroAt = Vec3(100, 0, 0);
  Steps(0.1f);
  EXPECT_TRUE(Fights().fighters().empty());
  for (const char* n : {"G2", "G3"}) EXPECT_EQ(G(n).State(), EnemyStates::Staying) << n << " back at its post";
}

TEST_F(QuestGuardsTest, TheRangedGuardFacesTheHeroUntilItDies) {
  // The cosine of the angle between the guard's forward and the direction to the hero: 1 is
  // straight at him, and 0.99 allows about 8 degrees.
  auto facing = [&] {
    const Vec3 to = glm::normalize(Obj("Hero").transform().position() - Obj("Roof").transform().position());
    return glm::dot(Obj("Roof").transform().forward(), to);
  };
  Steps(0.1f);
  EXPECT_GT(facing(), 0.99f);
  G("Roof").Die();
  EXPECT_EQ(Mission(0).CurrentStage()->eventsLeft(), 3);
  const Quat still = Obj("Roof").transform().rotation();
  // Seen from Roof the hero moves from +x round to +z, a quarter turn, so a guard that still
  // followed him would clearly rotate.
  _heroAt = Vec3(-4, 0, 6);
  Steps(0.1f);
  const Quat now = Obj("Roof").transform().rotation();
  // A rotation and its negated quaternion are the same, hence the absolute value. The dot is the
  // cosine of half the angle between them: 1 for no turn, about 0.71 for a quarter turn.
  EXPECT_NEAR(std::abs(glm::dot(still, now)), 1.0f, 1e-4f) << "a dead guard stops turning";
}

}  // namespace
}  // namespace vigil::test
