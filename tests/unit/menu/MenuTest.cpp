/*
 * Tests the main menu from its launch bar to its buttons, and the background layers that drift
 * behind it. Each test builds a small JSON scene, loads it, runs frames of a chosen length and
 * reads panels, positions or the log. Online state, language and editor mode are static in Device,
 * so they must be set before the scene loads and reset afterwards. The readiness test builds its
 * own engine for each case instead of using the shared fixture. The layer tests do without the
 * menu and check speeds and turning points by exact arithmetic.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/interface/HeadMenuBack.h"
#include "game/interface/MenuBack.h"
#include "game/interface/MenuManager.h"
#include "game/monetisation/AdsManager.h"
#include "platform/Systems.h"
#include "platform/ads/AdsSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "support/SceneFixture.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

// The menu's manager with its panels, the two social buttons and the launch bar.
std::string Menu(const std::string& vkUrl = "https://vk.example/news") {
  // Returns a comma-separated run of objects without the enclosing array, so it can be placed
  // beside others. Progress starts on and Main off, the reverse of what a ready menu shows.
  // `vkUrl` is pasted in unescaped, so it must not contain quotes or backslashes. No _rewardPanel
  // is set, which the Play test relies on.
  return R"({"name": "Menu", "components": [{"type": "MenuManager",
      "ProgressPanel": {"ref": "Progress"}, "LoadingPanel": {"ref": "Loading"},
      "MenuPanel": {"ref": "Main"}, "_progressSlider": {"ref": "Progress/Bar"},
      "_vkButton": {"ref": "Main/Vk"}, "_fbButton": {"ref": "Main/Fb"},
      "_vkUrl": ")" +
         vkUrl + R"(", "_fbUrl": "https://fb.example/studio"}]},
    {"name": "Progress", "children": [{"name": "Bar", "components": [{"type": "Slider"}]}]},
    {"name": "Loading", "active": false},
    {"name": "Main", "active": false, "children": [{"name": "Vk", "active": false}, {"name": "Fb", "active": false}]})";
}

class MenuTest : public SceneFixture {
 protected:
  void TearDown() override { Device::Reset(); }
  // Splits "Main/Vk" into a root, "Main", and a path below it, "Vk". It reads activeInHierarchy,
  // so a button that is on under a hidden panel counts as off, and so does an object that isn't
  // found.
  bool Active(const std::string& path) {
    GameObject* root = engine.Find(path.substr(0, path.find('/')));
    if (!root) return false;
    if (path.find('/') == std::string::npos) return root->activeInHierarchy();
    Transform* t = root->transform().Find(path.substr(path.find('/') + 1));
    return t && t->gameObject().activeInHierarchy();
  }
};

TEST_F(MenuTest, TheSocialButtonFollowsTheLanguageOnlyWhenOnline) {
  struct Case {
    const char* lang;
    bool offline;
    bool vk, fb;
  };
  // Online, Russian gets the Vk button and English the Fb one; offline, neither shows. Both force
  // flags are set in every case, so none depends on the real network.
  for (const Case& c : {Case{"ru", false, true, false}, Case{"en", false, false, true},
                        Case{"ru", true, false, false}, Case{"en", true, false, false}}) {
    Device::Reset();
    Device::ForceOnline(!c.offline);
    Device::ForceOffline(c.offline);
    Device::OverrideLanguage(c.lang);
    Load(Menu());
    engine.Frame(0.02f);
    // Checked first because both buttons sit under Main: with Main hidden they would read as off
    // whatever their own state.
    EXPECT_TRUE(Active("Main")) << c.lang;
    EXPECT_FALSE(Active("Progress")) << c.lang;
    EXPECT_EQ(Active("Main/Vk"), c.vk) << c.lang << (c.offline ? " offline" : "");
    EXPECT_EQ(Active("Main/Fb"), c.fb) << c.lang << (c.offline ? " offline" : "");
  }
}

TEST_F(MenuTest, ProgressBelowOneOnlyMovesTheBarAndOneShowsTheMenu) {
  Load(Menu());
  engine.Frame(0.02f);
  MenuManager& menu = Get<MenuManager>("Menu");
  // The first frame has already opened the menu, as there is no ads manager to wait for. The
  // panels are put back by hand to replay the launch.
  menu.ProgressPanel.get()->SetActive(true);
  menu.MenuPanel.get()->SetActive(false);
  menu.SetLoadingProgress(0.95f);
  EXPECT_FLOAT_EQ(engine.Find("Progress/Bar")->GetComponent<Slider>()->value(), 0.95f);
  EXPECT_TRUE(Active("Progress"));
  EXPECT_FALSE(Active("Main"));
  menu.SetLoadingProgress(1.0f);
  EXPECT_FALSE(Active("Progress"));
  EXPECT_TRUE(Active("Main"));
}

// Progress follows (10 - wait + elapsed) / 10, so a one-second wait starts the bar near 0.9 and
// both lengths end at 1.
TEST(MenuReadinessTest, TheReadinessWaitFeedsTheLaunchBarForTenSecondsOrOneOffline) {
  struct Case {
    const char* what;
    bool offline, editor;
    float seconds;
  };
  for (const Case& c : {Case{"online", false, false, 10}, Case{"offline", true, false, 1},
                        Case{"in the editor", false, true, 1}}) {
    Engine e;                  // the manager lives for a whole run: a fresh run for each case
    AdsSdk::Settings instant;  // the start video must not stop game time here
    instant.instant = true;
    e.AddSystem<AdsSystem>(instant);
    Device::Reset();
    Device::ForceOnline(!c.offline);
    Device::ForceOffline(c.offline);
    Device::SetEditor(c.editor);
    ASSERT_TRUE(e.LoadSceneFromJson(
        R"({"objects":[{"name": "Ads", "components": [{"type": "AdsManager", "AdsAppKey": "k"}]},)" +
            Menu() + "]}",
        "menu"));
    std::vector<float> seen;
    // Adding 0.5 rounds to the nearest whole frame, so a float error can't lose one: 200 frames
    // for ten seconds, 20 for one. Two extra frames run below to show that the bar has stopped.
    const int frames = static_cast<int>(c.seconds / 0.05f + 0.5f);
    for (int i = 0; i < frames + 2; ++i) {
      e.Frame(0.05f);
      seen.push_back(MenuManager::Instance->progress());
    }
    // The first frame counts twice: once as the wait starts, once at that frame's end.
    EXPECT_NEAR(seen.front(), (10 - c.seconds + 0.1f) / 10, 1e-3) << c.what;
    EXPECT_GE(seen.back(), 1) << c.what;
    EXPECT_TRUE(AdsManager::Instance->AdsReady()) << c.what;
    // Ready no earlier than the wait's length, and the bar stops once it is.
    EXPECT_LT(seen[static_cast<size_t>(frames) - 3], 1) << c.what;
    EXPECT_EQ(seen[seen.size() - 1], seen[seen.size() - 2]) << c.what;
  }
  // This test has no fixture to clean up after it, so it resets Device itself.
  Device::Reset();
}

TEST_F(MenuTest, TheBackKeyInTheMenuQuits) {
  Load(Menu());
  engine.Frame(0.02f);
  EXPECT_FALSE(engine.quitRequested());
  // The key is pressed after the menu's first frame and is seen by the next one. The check above
  // shows that the menu doesn't quit unasked.
  Input::PressKeyOnce(Key::Escape);
  engine.Frame(0.02f);
  EXPECT_TRUE(engine.quitRequested());
  Input::Reset();
}

// A missing offer panel is logged by its field name, and Play goes straight on to the loading
// panel.
TEST_F(MenuTest, WithoutAnOfferPanelPlayStillLoadsTheGame) {
  Load(Menu());
  engine.Frame(0.02f);
  Get<MenuManager>("Menu").Play();
  EXPECT_TRUE(Log::Contains("MenuManager on 'Menu': _rewardPanel is not set"));
  EXPECT_TRUE(Active("Loading"));
  EXPECT_FALSE(Active("Main"));
}

TEST_F(MenuTest, SocialPagesOpenOnlyHttpAddressesAndABadOneIsNeverLogged) {
  std::vector<std::string> opened;
  Device::SetURLOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Load(Menu("javascript:alert(1)"));
  engine.Frame(0.02f);
  MenuManager& menu = Get<MenuManager>("Menu");
  // The valid page is clicked first, so comparing the whole list proves both that it opened and
  // that the second click added nothing.
  menu.OnFbClick();
  menu.OnVkClick();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://fb.example/studio"}));
  // The message names the field and the object, not the value, so the scene can be corrected
  // without the address appearing in the log.
  EXPECT_TRUE(Log::Contains(
      "MenuManager on 'Menu': _vkUrl is not an http or https address; the page is not opened"));
  for (const std::string& line : Log::Recent(200))
    EXPECT_EQ(line.find("alert"), std::string::npos) << line;
}

// The leading layer and two followers, all on one canvas.
constexpr const char* kLayers = R"(
  {"name": "Head", "components": [{"type": "RectTransform"}, {"type": "HeadMenuBack", "_layerIndex": 0}]},
  {"name": "Mid", "components": [{"type": "RectTransform"}, {"type": "MenuBack", "_layerIndex": 2}]},
  {"name": "Far", "components": [{"type": "RectTransform"}, {"type": "MenuBack", "_layerIndex": 4}]})";

TEST_F(MenuTest, LayerSpeedsFallWithDepth) {
  Load(kLayers);
  const HeadMenuBack& head = Get<HeadMenuBack>("Head");
  // The values fit (20 - 2.5 x i) squared: 20, 17.5, 15, 12.5 and 10 before squaring. The far
  // layer thus moves at a quarter of the leader's speed.
  const float expected[] = {400, 306.25f, 225, 156.25f, 100};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(head.GetSpeed(i), expected[i]) << i;
}

TEST_F(MenuTest, TheLeadingLayerTurnsEveryLayerRoundAtBothEndsOfItsTrack) {
  Load(kLayers);
  engine.Frame(0.001f);  // starts: every layer subscribes to the turn
  RectTransform& head = Get<RectTransform>("Head");
  RectTransform& far = Get<RectTransform>("Far");
  // The y of 7 is there to show that a turn changes x alone.
  head.anchoredPosition = {205, 7};
  far.anchoredPosition = {40, 0};
  engine.Frame(0.025f);  // 205 + 0.025 x 400 = 215: past the right end
  EXPECT_FLOAT_EQ(head.anchoredPosition.x, 210);
  EXPECT_FLOAT_EQ(head.anchoredPosition.y, 7);
  // The leader steps first (scene order), so the followers already drift back in this frame.
  EXPECT_FLOAT_EQ(far.anchoredPosition.x, 37.5f);
  for (const char* n : {"Head", "Mid", "Far"}) EXPECT_TRUE(Get<MenuBack>(n).MovinBackward) << n;

  engine.Frame(0.02f);  // now drifting back
  // The leader moves from the clamped 210, not from 215: 210 - 0.02 x 400 = 202.
  EXPECT_FLOAT_EQ(head.anchoredPosition.x, 202);
  EXPECT_FLOAT_EQ(far.anchoredPosition.x, 35.5f);

  // Placed near the left end by hand, which saves running the whole way back. The step would reach
  // -5 and is held at 0.
  head.anchoredPosition.x = 3;
  engine.Frame(0.02f);  // 3 - 8: past the left end
  EXPECT_FLOAT_EQ(head.anchoredPosition.x, 0);
  for (const char* n : {"Head", "Mid", "Far"}) EXPECT_FALSE(Get<MenuBack>(n).MovinBackward) << n;
}

// Followers turn only when a leader tells them to, so without one the layer logs the problem and
// doesn't move, rather than drifting off for good.
TEST_F(MenuTest, ALayerWithoutALeaderSaysSoAndStaysStill) {
  Load(R"({"name": "Lonely", "components": [{"type": "RectTransform"}, {"type": "MenuBack"}]})");
  Run(0.5f);
  EXPECT_TRUE(
      Log::Contains("MenuBack on 'Lonely': no HeadMenuBack in the scene; the layer never turns"));
  EXPECT_FLOAT_EQ(Get<RectTransform>("Lonely").anchoredPosition.x, 0);
}

}  // namespace
}  // namespace vigil::test
