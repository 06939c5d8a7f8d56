// A stage's side of the HUD: its tip and the highlights bound to its mission and stage show
// when its play part starts (after its dialog, if it has one) and go when it completes; a stage
// without a tip shows nothing but still clears the tip line and its highlights at the end.
#include "game/combat/Enemy.h"
#include "game/combat/FightManager.h"
#include "game/interface/UIManager.h"
#include "platform/ui/Text.h"
#include "unit/missions/MissionFixture.h"

namespace vigil::test {
namespace {

// A HUD with a tip line and two highlights: one for mission 0 stage 0, one for stage 1.
constexpr const char* kTipHud =
    R"(,{"name":"HUD","components":[{"type":"UIManager","_tipsPanel":{"ref":"HUD/Tip"},
    "_questLighters":[{"ref":"HUD/Lighter00"},{"ref":"HUD/Lighter01"}]}],"children":[
    {"name":"Tip","active":false,"components":[{"type":"TipsPanel","_tipTextField":{"ref":"HUD/Tip/Line"}}],
     "children":[{"name":"Line","components":[{"type":"Text"}]}]},
    {"name":"Lighter00","active":false,"components":[{"type":"UIQuestLighter","QuestId":0,"StageId":0}]},
    {"name":"Lighter01","active":false,"components":[{"type":"UIQuestLighter","QuestId":0,"StageId":1}]}]})";

TEST_F(MissionTest, AStageShowsItsTipAndHighlightsWhilePlayedAndClearsThemWhenDone) {
  // Stage 0 has a tip; stage 1 has none and the tip line of stage 0 must not linger.
  Write("missions/a.json", MissionFile("Q1Name", {Stage(0, 0, "Attack", 1, "", "Q1S2Tip"),
                                                  Stage(0, 1, "Block", 1, "-", "")}));
  Load(1, 2, {"missions/a.json"}, kTipHud);
  Run(0.04f);
  Mission(0).Begin();
  EXPECT_TRUE(Obj("Tip").activeSelf());
  EXPECT_EQ(Obj("Line").GetComponent<Text>()->text(),
            LocalizationManager::GetText(LocalizationManager::TextItems::Q1S2Tip));
  EXPECT_TRUE(Obj("Lighter00").activeSelf());
  EXPECT_FALSE(Obj("Lighter01").activeSelf());

  Manager().OnEventOccurred("Attack");
  EXPECT_EQ(Mission(0).CurrentStageId(), 1);
  EXPECT_FALSE(Obj("Tip").activeSelf());
  EXPECT_FALSE(Obj("Lighter00").activeSelf());
  EXPECT_FALSE(Obj("Lighter01").activeSelf()) << "a stage without a tip lights nothing";
}

// The same HUD (no dialog window: a dialog is skipped with an error, then the tip shows) beside a
// street where a fight can run: the fight manager, its button and cameras, the hero, one thug.
constexpr const char* kFightStreet =
    R"(,{"name":"Button","components":[{"type":"FightButton"}]},
    {"name":"Fights","components":[{"type":"FightManager","_fightButton":{"ref":"Button"},
      "_fightCam":{"ref":"Hero/FightCam"}}]},
    {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"}]},
    {"name":"Hero","components":[{"type":"Rigidbody"},{"type":"Animator"},{"type":"PlayerControl"}],
     "children":[{"name":"FightCam","active":false,"components":[{"type":"Camera"},{"type":"FightCamera"}]}]},
    {"name":"Thug","transform":{"position":[1,0,0]},"components":[{"type":"Enemy","StartingHealth":10}]})";

TEST_F(MissionTest, AStageDialogThatFallsDueInAFightWaitsForItsEnd) {
  Write("missions/a.json",
        MissionFile("Q1Name", {Stage(0, 0, "Attack", 1, "Q1S1Text", "Q1S2Tip")}));
  Load(1, 1, {"missions/a.json"}, std::string(kTipHud) + kFightStreet);
  Run(0.04f);
  Obj("Thug").GetComponent<Enemy>()->SwitchState(EnemyStates::Chasing);
  FightManager::Instance->StartFight(true);
  ASSERT_TRUE(FightManager::Instance->IsFight());
  Mission(0).Begin();
  Run(1.0f);
  EXPECT_FALSE(Log::Contains("dialog skipped")) << "no dialog over a running fight";
  EXPECT_FALSE(Obj("Tip").activeSelf());
  FightManager::Instance->StartFight(false);
  Run(0.3f);
  EXPECT_TRUE(Log::Contains("dialog skipped"));
  EXPECT_TRUE(Obj("Tip").activeSelf());
  EXPECT_EQ(Mission(0).CurrentStageId(), 0);
}

}  // namespace
}  // namespace vigil::test
