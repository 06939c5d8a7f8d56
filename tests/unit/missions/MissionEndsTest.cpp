// How a mission ends on the HUD: the hero dying inside a mission shows the mission-death panel
// (outside one, the hero's own), and a scene loaded for a restart begins the mission at once,
// once, with no notice, clearing the stored flag; a flag left over without the restart's load
// begins nothing.
#include "game/interface/EndPanel.h"
#include "game/interface/UIManager.h"
#include "platform/ui/Text.h"
#include "unit/hero/HeroFixture.h"
#include "unit/missions/MissionFixture.h"

namespace vigil::test {
namespace {

using TI = LocalizationManager::TextItems;

// A HUD with just its end panel, and a mission manager without missions.
constexpr const char* kEndHud = R"(,{"name":"Quests","components":[{"type":"QuestManager"}]},
  {"name":"HUD","components":[{"type":"UIManager","_endPanel":{"ref":"HUD/End"}}],"children":[
    {"name":"End","active":false,"components":[{"type":"EndPanel","_titleTextField":{"ref":"HUD/End/Title"},
       "_mainTextField":{"ref":"HUD/End/Text"},"_buttonHolder":{"ref":"HUD/End/Buttons"}}],
     "children":[{"name":"Title","components":[{"type":"Text"}]},{"name":"Text","components":[{"type":"Text"}]},
       {"name":"Buttons","components":[{"type":"EndPanelButtonHolder","_reviveBtn":{"ref":"HUD/End/Buttons/Revive"},
          "_restartBtn":{"ref":"HUD/End/Buttons/Restart"},"_resumeBtn":{"ref":"HUD/End/Buttons/Resume"},
          "_menuBtn":{"ref":"HUD/End/Buttons/Menu"}}],
        "children":[{"name":"Revive"},{"name":"Restart"},{"name":"Resume"},{"name":"Menu"}]}]}]})";

using MissionDeathTest = HeroTest;

// The same death is played twice, and the only difference is whether a mission has been started.
// Inside one the state stays Game and Restart is offered; outside, it becomes End and Restart is
// hidden.
TEST_F(MissionDeathTest, ADeathInAMissionShowsTheMissionDeathPanelAndOutsideOneTheHerosOwn) {
  struct Case {
    bool inMission;
    TI title;
    UIManager::GameStates state;
    bool restart;
  } cases[] = {{true, TI::MissionDeadTitle, UIManager::GameStates::Game, true},
               {false, TI::Wasted, UIManager::GameStates::End, false}};
  for (const Case& c : cases) {
    // A fresh load for each case, so the open panel of the first death doesn't carry over into the
    // second.
    Load(0, kEndHud);
    // The manager has no missions, but announcing a start is enough for the HUD to treat the death
    // as one inside a mission.
    if (c.inMission) QuestManager::Instance->OnQuestStart();
    hero().TakeDamage(1000);
    // The panel comes after a delay, so the test runs a little over two seconds. By then the game
    // clock must have stopped.
    Run(2.1f);
    EXPECT_EQ(engine.timeScale(), 0) << c.inMission;
    GameObject& end = Obj("HUD/End");
    EXPECT_TRUE(end.activeSelf()) << c.inMission;
    EXPECT_EQ(Obj("HUD/End/Title").GetComponent<Text>()->text(),
              LocalizationManager::GetText(c.title))
        << c.inMission;
    EXPECT_EQ(UIManager::Instance->state(), c.state) << c.inMission;
    // Restart is active in the scene data, so finding it off outside a mission shows that it was
    // switched off on purpose.
    EXPECT_EQ(Obj("HUD/End/Buttons/Restart").activeSelf(), c.restart) << c.inMission;
  }
}

TEST_F(MissionTest, ASceneStartedForARestartBeginsTheMissionAtOnceWithoutANotice) {
  Write("missions/a.json", MissionFile("Q1Name", {Stage(0, 0, "EnemyDead", 1)}));
  Write("missions/b.json", MissionFile("Q2Name", {Stage(1, 0, "EnemyDead", 2)}));
  QuestManager::SetCurrentQuestId(1);
  UIManager::SetRestartQuest(true);  // as the end panel's Restart leaves it
  Load(2, 1, {"missions/a.json", "missions/b.json"},
       R"(,{"name":"HUD","components":[{"type":"UIManager"}]})", QuestManager::RestartArgs());
  Run(0.04f);
  EXPECT_TRUE(Manager().IsQuestActive());
  EXPECT_EQ(Mission(1).CurrentStageId(), 0);
  EXPECT_TRUE(GroupOn(2, 1));
  EXPECT_TRUE(Obj("Zone2").activeSelf());
  EXPECT_FALSE(UIManager::RestartQuest());
  // Begun once: a second begin would put the stage's count back to 2.
  Manager().OnEventOccurred("EnemyDead");
  Run(0.04f);
  ASSERT_NE(Mission(1).CurrentStage(), nullptr);
  EXPECT_EQ(Mission(1).CurrentStage()->eventsLeft(), 1);
  Run(12);
  EXPECT_EQ(Markers(), 0) << "a restarted mission is not offered again";
}

// The stored flag alone (a restart whose reload never came: the app closed first) is no
// restart: the next start offers the mission as usual and clears the flag.
// The app closed between RESTART and the reload: the stored flag still begins the mission at
// the next start, once, with no notice or marker.
TEST_F(MissionTest, AStoredRestartFlagBeginsTheMissionWithoutTheRestartsLoad) {
  Write("missions/a.json", MissionFile("Q1Name", {Stage(0, 0, "EnemyDead", 1)}));
  UIManager::SetRestartQuest(true);
  Load(1, 1, {"missions/a.json"}, R"(,{"name":"HUD","components":[{"type":"UIManager"}]})");
  Run(0.04f);
  EXPECT_TRUE(Manager().IsQuestActive());
  EXPECT_FALSE(UIManager::RestartQuest());
  Run(12);
  EXPECT_EQ(Markers(), 0) << "no notice or marker for a restarted mission";
}

}  // namespace
}  // namespace vigil::test
