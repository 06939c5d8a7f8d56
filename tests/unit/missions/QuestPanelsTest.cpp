// The mission dialog's paging and its last page, and the result panel's payment, animation and
// closing, on a small mission world with a HUD that holds only the mission panels.
#include <string>
#include <vector>

#include "game/hero/PlayerStats.h"
#include "game/interface/CustomSlider.h"
#include "game/interface/QuestCompletePanel.h"
#include "game/interface/QuestDialogWindow.h"
#include "game/interface/UIManager.h"
#include "game/monetisation/RewardedAdPanelScript.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "unit/missions/MissionFixture.h"

namespace vigil::test {
namespace {

// The pages joined back: each "..." replaced by the blank the cut dropped (or by nothing after
// a hard cut, which drops nothing).
std::string Rejoin(const std::vector<std::string>& pages, const std::vector<bool>& hardCuts) {
  std::string s;
  for (size_t i = 0; i < pages.size(); ++i) {
    std::string p = pages[i];
    if (i + 1 < pages.size()) p = p.substr(0, p.size() - 3) + (hardCuts[i] ? "" : " ");
    s += p;
  }
  return s;
}

TEST(QuestDialogPaging, PagesAreCutAtTheLastBlankWithinTheLimit) {
  const std::string w240 = std::string(100, 'a') + " " + std::string(139, 'b');  // 240 in all
  // 279 characters whose last blank within the first 240 is the 233rd character (after 232).
  const std::string w279 = std::string(232, 'c') + " " + std::string(20, 'd') + " " + std::string(25, 'e');
  ASSERT_EQ(w279.size(), 279u);
  const std::string longWord = std::string(10, 'f') + " " + std::string(250, 'g') + " end";
  struct Case {
    const char* what;
    std::string text;
    std::vector<size_t> sizes;  // bytes of each page
    std::vector<bool> hardCuts;
  } cases[] = {
      {"exactly 240: one page, no dots", w240, {240}, {}},
      {"241 with a blank: two pages", w240 + "x", {103, 139 + 1}, {false}},
      {"279: 232 + dots, then the 46 after the blank", w279, {235, 46}, {false}},
      // A word longer than the page: cut hard after 240 characters, nothing lost.
      {"a word longer than 240", longWord, {10 + 3, 240 + 3, 10 + 4}, {false, true}},
      {"empty", "", {0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto pages = QuestDialogWindow::Paginate(c.text, 240);
    ASSERT_EQ(pages.size(), c.sizes.size());
    for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].size(), c.sizes[i]) << "page " << i;
    for (size_t i = 0; i + 1 < pages.size(); ++i) EXPECT_EQ(pages[i].substr(pages[i].size() - 3), "...");
    EXPECT_EQ(Rejoin(pages, c.hardCuts), c.text);
  }
  EXPECT_EQ(QuestDialogWindow::Paginate(w279, 240)[1], std::string(20, 'd') + " " + std::string(25, 'e'));
  EXPECT_EQ(QuestDialogWindow::Paginate(w279, 0), std::vector<std::string>{w279}) << "no limit: one page";
}

TEST(QuestDialogPaging, CharactersAreLettersNotBytes) {
  // 240 Cyrillic letters are 480 bytes: still one page; the cut never splits a letter.
  std::string ru;
  for (int i = 0; i < 120; ++i) ru += "жы";
  EXPECT_EQ(QuestDialogWindow::Paginate(ru, 240).size(), 1u);
  const auto pages = QuestDialogWindow::Paginate(ru + "ж", 240);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0], ru + "...");
  EXPECT_EQ(pages[1], "ж");
}

// A HUD with the dialog window, the armor offer, the result panel and its own offer.
const std::string kHud = R"(,
  {"name":"HUD","components":[{"type":"UIManager","_dialogWindow":{"ref":"HUD/Dialog"},
     "_rewardPanel":{"ref":"HUD/Armor"},"_questCompletePanel":{"ref":"HUD/Result"}}],
   "children":[
    {"name":"Dialog","active":false,"components":[{"type":"QuestDialogWindow",
       "_missionNameField":{"ref":"HUD/Dialog/Title"},"_dialogField":{"ref":"HUD/Dialog/Page"}}],
     "children":[{"name":"Title","components":[{"type":"Text"}]},{"name":"Page","components":[{"type":"Text"}]}]},
    {"name":"Armor","active":false,"components":[{"type":"RewardedAdPanelScript"}]},
    {"name":"Result","active":false,"components":[{"type":"QuestCompletePanel",
       "_videoAdPanel":{"ref":"HUD/Result/Offer"},"_resultPanel":{"ref":"HUD/Result/View"},
       "_expTextField":{"ref":"HUD/Result/Offer/E"},"_moneyTextField":{"ref":"HUD/Result/Offer/M"},
       "_rewardRateTextField":{"ref":"HUD/Result/Offer/R"},"_rewardExpTextField":{"ref":"HUD/Result/Offer/RE"},
       "_rewardMoneyTextField":{"ref":"HUD/Result/Offer/RM"},"_levelTextField":{"ref":"HUD/Result/View/L"},
       "_expHaloImage":{"ref":"HUD/Result/View/H"},"_expSlider":{"ref":"HUD/Result/View/Bar"},
       "_resultExpTextField":{"ref":"HUD/Result/View/E"},"_resultMoneyTextField":{"ref":"HUD/Result/View/M"}}],
     "children":[
      {"name":"Offer","active":false,"components":[{"type":"RewardedAdPanelScript"}],"children":[
        {"name":"E","components":[{"type":"Text"}]},{"name":"M","components":[{"type":"Text"}]},
        {"name":"R","components":[{"type":"Text"}]},{"name":"RE","components":[{"type":"Text"}]},
        {"name":"RM","components":[{"type":"Text"}]}]},
      {"name":"View","active":false,"children":[
        {"name":"L","components":[{"type":"Text"}]},{"name":"H","components":[{"type":"Image"}]},
        {"name":"Bar","components":[{"type":"Image","imageType":1},{"type":"CustomSlider"}]},
        {"name":"E","components":[{"type":"Text"}]},{"name":"M","components":[{"type":"Text"}]}]}]}]})";

class QuestPanelsTest : public MissionTest {
 protected:
  QuestDialogWindow& Dialog() { return *UIManager::Instance->dialogWindow(); }
  QuestCompletePanel& Result() { return *UIManager::Instance->questCompletePanel(); }
  RewardedAdPanelScript& Armor() { return *Obj("Armor").GetComponent<RewardedAdPanelScript>(); }
  RewardedAdPanelScript& Offer() { return *Obj("Offer").GetComponent<RewardedAdPanelScript>(); }
  std::string Label(const std::string& path) { return engine->Find(path)->GetComponent<Text>()->text(); }
  // Presses Next until the dialog leaves its last page; returns the presses.
  int PageThrough() {
    int presses = 0;
    while (Dialog().currentPage() < static_cast<int>(Dialog().pages().size()) - 1) {
      Dialog().NextClick();
      ++presses;
    }
    return presses;
  }
  // A one-stage mission paying `reward` experience won by a level-1 hero holding `exp` of 250;
  // the reward declined, so the result view opens and its animation starts.
  void WinFromLevelOne(float exp, int reward) {
    Write("missions/a.json", MissionFile("Q1Name", {Stage(0, 0, "E", 1)}, 50, reward));
    Load(1, 1, {"missions/a.json"}, kHud);
    PlayerStats::SetLevel(1);
    PlayerStats::SetExpToNextLevel(250);
    PlayerStats::SetExp(exp);
    Run(0.02f);
    Mission(0).Begin();
    Manager().OnEventOccurred("E");
    Run(2.1f);
    Result().ShowResultPanel(false);
  }
};

TEST_F(QuestPanelsTest, TheLastPageOffersArmorExceptForTheSecondMissionsSecondStage) {
  Write("missions/a.json", MissionFile("Q1Name", {Stage(0, 0, "E", 1, "Q1S1Text", "Q1S1Tip")}));
  Write("missions/b.json", MissionFile("Q2Name", {Stage(1, 0, "E", 1, "Q2S1Text"), Stage(1, 1, "E", 1, "Q2S2Text")}));
  Load(2, 2, {"missions/a.json", "missions/b.json"}, kHud);
  Run(0.02f);

  Mission(0).Begin();
  ASSERT_TRUE(Dialog().gameObject().activeSelf());
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(Label("HUD/Dialog/Title"), LocalizationManager::GetText(LocalizationManager::TextItems::Q1Name));
  const auto expected = QuestDialogWindow::Paginate(LocalizationManager::GetText(LocalizationManager::TextItems::Q1S1Text), 240);
  EXPECT_EQ(PageThrough(), static_cast<int>(expected.size()) - 1);
  EXPECT_EQ(Label("HUD/Dialog/Page"), expected.back());
  EXPECT_FALSE(Armor().isOpen());
  Dialog().NextClick();
  ASSERT_TRUE(Armor().isOpen());
  EXPECT_EQ(Armor().rewardType(), RewardPanelTypes::Armor);
  Dialog().NextClick();  // under the offer: nothing
  EXPECT_TRUE(Dialog().gameObject().activeSelf());
  Armor().ClosePanel();  // declined
  EXPECT_FALSE(Dialog().gameObject().activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);

  // The second mission: its first dialog ends with the offer, its second without.
  Manager().OnEventOccurred("E");
  Run(2.1f);
  Result().ShowResultPanel(false);
  Result().Hide();  // skips the animation
  Result().Hide();  // closes: the mission is won
  ASSERT_EQ(QuestManager::CurrentQuestId(), 1);
  Mission(1).Begin();
  PageThrough();
  Dialog().NextClick();
  EXPECT_TRUE(Armor().isOpen());
  Armor().ClosePanel();
  Manager().OnEventOccurred("E");
  ASSERT_EQ(Mission(1).CurrentStageId(), 1);
  ASSERT_TRUE(Dialog().gameObject().activeSelf());
  PageThrough();
  Dialog().NextClick();
  EXPECT_FALSE(Armor().isOpen());
  EXPECT_FALSE(Dialog().gameObject().activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
}

// Declined or watched, the reward is paid once; late or repeated answers pay nothing more.
TEST_F(QuestPanelsTest, TheRewardIsPaidOnceBaseOrTripled) {
  struct Case {
    bool watch;
    int exp, gold;
    bool halo;
  } cases[] = {{false, 100, 50, false}, {true, 300, 150, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.watch ? "watched" : "declined");
    Write("missions/a.json", MissionFile("Q1Name", {Stage(0, 0, "E", 1)}, 50, 100));
    Load(1, 1, {"missions/a.json"}, kHud);
    PlayerStats::SetExpToNextLevel(10000);  // no level crossed here
    PlayerStats::SetExp(0);
    PlayerStats::SetMoney(10);
    Run(0.02f);
    Mission(0).Begin();
    Manager().OnEventOccurred("E");
    Run(2.1f);
    ASSERT_TRUE(Result().gameObject().activeSelf());
    ASSERT_TRUE(Offer().isOpen());
    EXPECT_EQ(Offer().rewardType(), RewardPanelTypes::IncreaseReward);
    const std::vector<std::string> offer = {Label("HUD/Result/Offer/E"), Label("HUD/Result/Offer/M"),
                                            Label("HUD/Result/Offer/R"), Label("HUD/Result/Offer/RE"),
                                            Label("HUD/Result/Offer/RM")};
    EXPECT_EQ(offer, (std::vector<std::string>{"EXP: 100", "$50", "x3", "EXP: 300", "$150"}));
    if (c.watch) {
      Offer().OnVideoFinished();
    } else {
      Result().ShowResultPanel(false);  // the offer's decline control
    }
    Result().ShowResultPanel(false);
    Result().OnRewardedPanelClosed();
    EXPECT_FLOAT_EQ(PlayerStats::Exp(), static_cast<float>(c.exp));
    EXPECT_EQ(PlayerStats::Money(), 10 + c.gold);
    EXPECT_EQ(Obj("H").GetComponent<Image>()->enabled(), c.halo);
    EXPECT_FALSE(Obj("Offer").activeSelf());
    EXPECT_TRUE(Obj("View").activeSelf());
    EXPECT_EQ(Mission(0).reward().Exp, c.exp) << "the mission's own record carries the multiplied reward";
    Run(3.2f);
    EXPECT_FALSE(Result().isAnimating());
    EXPECT_EQ(Label("HUD/Result/View/E"), "EXP: " + std::to_string(c.exp));
    EXPECT_EQ(Label("HUD/Result/View/M"), "$" + std::to_string(c.gold));
  }
}

// The panel hands the rate to the mission that asked, once; a mission gone before the video
// ends hears nothing, and the panel still pays its own tripled copy.
TEST_F(QuestPanelsTest, TheRateTakenIsReportedOnceToTheMissionStillThere) {
  Write("missions/a.json", MissionFile("Q1Name", {Stage(0, 0, "E", 1)}, 50, 100));
  Load(1, 1, {"missions/a.json"}, kHud);
  PlayerStats::SetExpToNextLevel(10000);
  PlayerStats::SetExp(0);
  PlayerStats::SetMoney(0);
  Run(0.02f);
  std::vector<int> rates;
  Result().Show(QuestReward{7, 20}, [&rates](int rate) { rates.push_back(rate); });
  Result().OnRewardedPanelClosed();
  Result().OnRewardedPanelClosed();  // a late notice
  EXPECT_EQ(rates, std::vector<int>{3});
  EXPECT_EQ(Result().reward().Exp, 60);
  EXPECT_EQ(Mission(0).reward().Exp, 100) << "only the mission that asked is told";

  rates.clear();
  Result().Show(QuestReward{7, 20}, [&rates](int rate) { rates.push_back(rate); });
  Result().ShowResultPanel(false);
  Result().OnRewardedPanelClosed();
  EXPECT_TRUE(rates.empty()) << "declined: nothing to report";

  // The mission's own win, its object destroyed while the offer is up.
  PlayerStats::SetExp(0);
  Mission(0).Begin();
  Manager().OnEventOccurred("E");
  Run(2.1f);
  ASSERT_TRUE(Offer().isOpen());
  engine->Destroy(&Mission(0).gameObject());
  Run(0.02f);
  Offer().OnVideoFinished();
  EXPECT_FLOAT_EQ(PlayerStats::Exp(), 300);
  Run(3.2f);
  EXPECT_EQ(Label("HUD/Result/View/E"), "EXP: 300");
}

// 180 of 250 and 900 more (mission 1's reward taken three times): one level is gained, with 830
// of the new 425 waiting for the next gain. The animation shows that one level, never two.
TEST_F(QuestPanelsTest, ASurplusBeyondTheNextLevelShowsOnlyTheLevelGained) {
  WinFromLevelOne(180, 900);
  ASSERT_EQ(PlayerStats::Level(), 2);
  ASSERT_GT(QuestCompletePanel::LevelFraction(), 1.f);
  Image& bar = *Obj("Bar").GetComponent<Image>();
  std::vector<std::string> levels = {Label("HUD/Result/View/L")};
  for (int i = 0; i < 200 && Result().isAnimating(); ++i) {
    Run(0.02f);
    if (Label("HUD/Result/View/L") != levels.back()) levels.push_back(Label("HUD/Result/View/L"));
  }
  EXPECT_EQ(levels, (std::vector<std::string>{"1", "2"}));
  EXPECT_NEAR(bar.fillAmount(), 1.f, 1e-5f);
}

// 200 of 250 and 100 more: the bar runs to full, wraps with the level text one higher and stops
// at the new level's fraction. The first press skips, the second closes and wins the mission.
TEST_F(QuestPanelsTest, ALevelCrossedRunsTheBarRoundAndHideSkipsThenCloses) {
  WinFromLevelOne(200, 100);
  ASSERT_EQ(PlayerStats::Level(), 2) << "paid at once, before the animation";
  Image& bar = *Obj("Bar").GetComponent<Image>();
  float top = 0;
  bool wrapped = false;
  std::vector<std::string> levels = {Label("HUD/Result/View/L")};
  for (int i = 0; i < 200 && Result().isAnimating(); ++i) {
    const float before = bar.fillAmount();
    Run(0.02f);
    top = std::max(top, bar.fillAmount());
    wrapped = wrapped || bar.fillAmount() < before;
    if (Label("HUD/Result/View/L") != levels.back()) levels.push_back(Label("HUD/Result/View/L"));
  }
  EXPECT_EQ(levels, (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(wrapped);
  EXPECT_GT(top, 0.95f);
  EXPECT_NEAR(bar.fillAmount(), QuestCompletePanel::LevelFraction(), 1e-5f);

  // A second win in the same scene is not animated (the animation time is spent): the view is
  // final at once. So show the skip on a fresh scene.
  Load(1, 1, {"missions/a.json"}, kHud);
  Run(0.02f);
  Mission(0).Begin();
  Manager().OnEventOccurred("E");
  Run(2.1f);
  Result().ShowResultPanel(false);
  Run(0.5f);
  ASSERT_TRUE(Result().isAnimating());
  Result().Hide();
  EXPECT_FALSE(Result().isAnimating());
  EXPECT_TRUE(Result().gameObject().activeSelf());
  EXPECT_EQ(Label("HUD/Result/View/L"), std::to_string(PlayerStats::Level()));
  EXPECT_EQ(Label("HUD/Result/View/E"), "EXP: 100");
  EXPECT_EQ(QuestManager::CurrentQuestId(), 0);
  Result().Hide();
  EXPECT_FALSE(Result().gameObject().activeSelf());
  EXPECT_EQ(QuestManager::CurrentQuestId(), 1);
  Result().Hide();  // closed already
  EXPECT_EQ(QuestManager::CurrentQuestId(), 1);
}

}  // namespace
}  // namespace vigil::test
