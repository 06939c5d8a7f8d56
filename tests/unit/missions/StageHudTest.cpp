// A stage's side of the HUD: its tip and the highlights bound to its mission and stage show
// when its play part starts (after its dialog, if it has one) and go when it completes; a stage
// without a tip shows nothing but still clears the tip line and its highlights at the end.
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

}  // namespace
}  // namespace vigil::test
