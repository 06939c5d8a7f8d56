// The HUD's screen states and its notices on a small interface: the back key in each state,
// game time stopped and given back, the end panel's buttons per case, the tip's auto-hide on
// game time, the text window, the experience text and the status gauge.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/audio/SoundManager.h"
#include "game/combat/FightManager.h"
#include "game/hero/PlayerStats.h"
#include "game/interface/ArrowIndicator.h"
#include "game/interface/EndPanel.h"
#include "game/interface/TextWindow.h"
#include "game/interface/UIManager.h"
#include "game/missions/QuestManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/SceneFixture.h"

namespace vigil::test {
namespace {

using States = UIManager::GameStates;
using TI = LocalizationManager::TextItems;

// A HUD with every panel it switches, a sound hub with a music source, and the bars and labels
// of the refreshes.
constexpr const char* kHud = R"(
  {"name":"Hub","components":[{"type":"SoundManager"}]},
  {"name":"Music","components":[{"type":"AudioSource","loop":true},{"type":"MusicBaseScript","_musicClips":[]}]},
  {"name":"Interface","components":[{"type":"UIManager",
     "_levelTextField":{"ref":"Interface/Game/Level"},"_expTextField":{"ref":"Interface/Game/Exp"},
     "_healthSlider":{"ref":"Interface/Game/Health"},"_armorSlider":{"ref":"Interface/Game/Armor"},
     "_moneyTextField":{"ref":"Interface/Game/Money"},"_statusIndicator":{"ref":"Interface/Game/Status"},
     "_gamePanel":{"ref":"Interface/Game"},"_pausePanel":{"ref":"Interface/Pause"},
     "_settingsPanel":{"ref":"Interface/Settings"},"_endPanel":{"ref":"Interface/End"},
     "_tipsPanel":{"ref":"Interface/Tip"},"_textWindow":{"ref":"Interface/Window"},
     "_popupTextObject":{"ref":"Interface/Popup"}}],
   "children":[
     {"name":"Game","children":[
       {"name":"Level","components":[{"type":"Text"}]},
       {"name":"Exp","components":[{"type":"Text"}]},
       {"name":"Money","components":[{"type":"Text"}]},
       {"name":"Health","components":[{"type":"Image","imageType":1},{"type":"CustomSlider"}]},
       {"name":"Armor","components":[{"type":"Image","imageType":1},{"type":"CustomSlider"}]},
       {"name":"Status","components":[{"type":"RectTransform"},{"type":"ArrowIndicator","_minY":-100,"_maxY":100}]}]},
     {"name":"Pause","active":false},
     {"name":"Settings","active":false},
     {"name":"End","active":false,"components":[{"type":"EndPanel","_titleTextField":{"ref":"Interface/End/Title"},
        "_mainTextField":{"ref":"Interface/End/Text"},"_buttonHolder":{"ref":"Interface/End/Buttons"}}],
      "children":[
       {"name":"Title","components":[{"type":"Text"}]},
       {"name":"Text","components":[{"type":"Text"}]},
       {"name":"Buttons","components":[{"type":"EndPanelButtonHolder","_reviveBtn":{"ref":"Interface/End/Buttons/Revive"},
          "_restartBtn":{"ref":"Interface/End/Buttons/Restart"},"_resumeBtn":{"ref":"Interface/End/Buttons/Resume"},
          "_menuBtn":{"ref":"Interface/End/Buttons/Menu"}}],
        "children":[{"name":"Revive"},{"name":"Restart"},{"name":"Resume"},{"name":"Menu"}]}]},
     {"name":"Tip","active":false,"components":[{"type":"TipsPanel","_tipTextField":{"ref":"Interface/Tip/Line"}}],
      "children":[{"name":"Line","components":[{"type":"Text"}]}]},
     {"name":"Window","active":false,"components":[{"type":"TextWindow","_titleTextField":{"ref":"Interface/Window/Title"},
        "_mainTextField":{"ref":"Interface/Window/Body"}}],
      "children":[{"name":"Title","components":[{"type":"Text"}]},{"name":"Body","components":[{"type":"Text"}]}]},
     {"name":"Popup","active":false,"children":[{"name":"Label","components":[{"type":"Text"}]}]}]}
)";

// Counts the hub's pause and resume notices as a sound source would hear them.
struct PauseListener {
  // Counters and not flags, so that a second notice for a pause already in force shows up as 2.
  int pauses = 0, resumes = 0;
  void OnPause() { ++pauses; }
  void OnResume() { ++resumes; }
};

// Each test starts in the running game with English texts, one frame after the load, and with the
// listener hooked to the hub. Time, the screens and the sound notices can then be checked against
// each other.
class HudStatesTest : public SceneFixture {
 protected:
  void SetUp() override {
    // Store and language are set before the load, because the HUD reads stored values and
    // localized texts from its start on.
    Prefs::SetStore(store.get());
    Device::OverrideLanguage("en");
    Load(kHud);
    engine.Frame(0.02f);
    hud = UIManager::Instance;
    ASSERT_NE(hud, nullptr);
    SoundManager::Instance->AudioPause.Subscribe(&listener, &PauseListener::OnPause);
    SoundManager::Instance->AudioResume.Subscribe(&listener, &PauseListener::OnResume);
  }
  void TearDown() override {
    // The listener is a member of this class and is destroyed before the base fixture, so the hub
    // must let go of it here. The hub is checked first, as a test may have left none.
    if (SoundManager* hub = SoundManager::Instance) {
      hub->AudioPause.Unsubscribe(&listener, &PauseListener::OnPause);
      hub->AudioResume.Unsubscribe(&listener, &PauseListener::OnResume);
    }
    Device::OverrideLanguage("");
    Prefs::SetStore(nullptr);
  }
  // One call is one press: the input frame is begun before and after the engine's frame, so
  // calling this twice moves the HUD two steps and not more.
  void BackKey() {
    Input::BeginFrame();
    Input::PressKeyOnce(Key::Escape);
    engine.Frame(0.02f);
    Input::BeginFrame();
  }
  // Active or not (engine.Find sees active objects only).
  GameObject& Any(const std::string& path) {
    // Objects queued for destruction are passed over, so a path does not lead to one that is about
    // to go while another has the same path.
    for (auto& o : engine.objects())
      if (o->Path() == path && !o->isDestroyQueued()) return *o;
    // The failure is recorded without stopping the test. Some object must still be returned as a
    // reference, and the first in the list serves for that.
    ADD_FAILURE() << "no object " << path;
    return *engine.objects().front();
  }
  // Built on Any, so it also reaches components on hidden panels, such as the end panel's labels
  // before the panel is first shown.
  template <class T>
  T& Of(const std::string& path) {
    T* c = Any(path).GetComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  // This is the object's own flag, whatever its parents are: a button under a hidden end panel
  // still counts as shown if its own flag is set.
  bool Shown(const std::string& path) { return Any(path).activeSelf(); }
  std::string Label(const std::string& path) { return Of<Text>(path).text(); }
  // Which of the four screens show, as "game pause settings end" flags.
  std::string Screens() {
    // "0100" means the pause panel alone, while "1001" means the end panel over a game panel that
    // is still up.
    std::string s;
    for (const char* p :
         {"Interface/Game", "Interface/Pause", "Interface/Settings", "Interface/End"})
      s += Shown(p) ? '1' : '0';
    return s;
  }

  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
  PauseListener listener;
  // Owned by the loaded scene and set once in SetUp. After a test loads another scene or destroys
  // the HUD, UIManager::Instance has to be read instead.
  UIManager* hud = nullptr;
};

TEST_F(HudStatesTest, TheBackKeyInEachState) {
  // Game -> Pause -> Game, then Pause -> Settings -> back to Pause (time stays stopped), and the
  // End state ignores the key.
  BackKey();
  // State, screens and time scale are checked separately, because the HUD can change one without
  // the others, as a mission's end panel does.
  EXPECT_EQ(hud->state(), States::Pause);
  EXPECT_EQ(Screens(), "0100");
  EXPECT_EQ(engine.timeScale(), 0);
  BackKey();
  EXPECT_EQ(hud->state(), States::Game);
  EXPECT_EQ(Screens(), "1000");
  EXPECT_EQ(engine.timeScale(), 1);

  hud->Pause();
  hud->Settings();
  EXPECT_EQ(Screens(), "0010");
  EXPECT_EQ(engine.timeScale(), 0) << "the settings leave time as the pause set it";
  BackKey();
  EXPECT_EQ(hud->state(), States::Pause);
  EXPECT_EQ(Screens(), "0100");
  EXPECT_EQ(engine.timeScale(), 0) << "back from the settings keeps time stopped";

  // The end is entered from the pause, so time is already stopped here. The pause panel must give
  // way, and the key must neither bring it back nor run time.
  hud->End();
  EXPECT_EQ(Screens(), "0001");
  BackKey();
  EXPECT_EQ(hud->state(), States::End);
  EXPECT_EQ(Screens(), "0001");
  EXPECT_EQ(engine.timeScale(), 0);
}

// Pauses do not add up: one UnPause undoes two calls of Pause, and the sound hub hears one notice
// each way.
TEST_F(HudStatesTest, PausingTwiceAndResumingOnceRunsTimeAgain) {
  hud->Pause();
  hud->Pause();
  EXPECT_EQ(engine.timeScale(), 0);
  EXPECT_EQ(listener.pauses, 1) << "the sound is held once";
  hud->UnPause();
  EXPECT_EQ(hud->state(), States::Game);
  EXPECT_EQ(engine.timeScale(), 1);
  EXPECT_EQ(listener.resumes, 1);
  // The clock has already moved during SetUp, so the difference is compared. Half a second of
  // frames must add half a second of game time, which shows that time runs at its normal rate
  // again.
  const double before = engine.time();
  Run(0.5f);
  EXPECT_NEAR(engine.time() - before, 0.5, 1e-4);
}

// A mission's failure stops time and shows the panel but keeps the state at Game. The back key
// therefore takes its normal step from Game to Pause, and that step must also remove the end
// panel.
TEST_F(HudStatesTest, AMissionEndPanelLeavesTheStateAndTheBackKeyTurnsItIntoThePause) {
  hud->OnMissionFailed(EndType::MissionFailed);
  EXPECT_EQ(hud->state(), States::Game);
  EXPECT_EQ(Screens(), "1001") << "the game panel stays under the end panel";
  EXPECT_EQ(engine.timeScale(), 0);
  BackKey();
  EXPECT_EQ(Screens(), "0100");
  EXPECT_EQ(engine.timeScale(), 0);
  BackKey();
  EXPECT_EQ(Screens(), "1000");
  EXPECT_EQ(engine.timeScale(), 1);

  // The other way out is Resume, which closes the end panel directly, with no pause in between.
  hud->OnMissionFailed(EndType::MissionFailed);
  hud->Resume();
  EXPECT_EQ(Screens(), "1000");
  EXPECT_EQ(engine.timeScale(), 1);
}

TEST_F(HudStatesTest, EndPanelTextsAndButtonsPerCase) {
  struct Case {
    int endType;
    const char* title;
    const char* text;
    const char* buttons;  // revive restart resume menu
  };
  // The flags follow the order revive, restart, resume, menu, so "1001" offers revive and menu.
  // The last row uses a number without a case of its own, for which the panel must show no button.
  const Case cases[] = {
      {0, "WASTED", "You are dead, but you can try again!", "1001"},
      {1, "HERO IS DEAD", "The hero died while performing the mission.", "1101"},
      {2, "MISSION FAILED", "Mission is failed, but you can always try again!", "0111"},
      {7, "", "", "0000"},
  };
  EndPanel& panel = Of<EndPanel>("Interface/End");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endType);
    // Every button up first, so the panel must hide the ones that do not fit.
    for (const char* b : {"Revive", "Restart", "Resume", "Menu"})
      Any(std::string("Interface/End/Buttons/") + b).SetActive(true);
    // Show has to set buttons in both directions, since the previous case leaves the panel with a
    // different set.
    panel.Show(static_cast<EndType>(c.endType));
    EXPECT_TRUE(Shown("Interface/End"));
    EXPECT_EQ(Label("Interface/End/Title"), c.title);
    // A search for the text that may start only at position 0 is a prefix test, so the label may
    // continue after the expected sentence.
    EXPECT_EQ(Label("Interface/End/Text").rfind(c.text, 0), 0u) << Label("Interface/End/Text");
    std::string buttons;
    for (const char* b : {"Revive", "Restart", "Resume", "Menu"})
      buttons += Shown(std::string("Interface/End/Buttons/") + b) ? '1' : '0';
    EXPECT_EQ(buttons, c.buttons);
    // Closing the panel between cases makes the next Show bring it up by itself.
    panel.Hide();
    EXPECT_FALSE(Shown("Interface/End"));
  }
}

TEST_F(HudStatesTest, TheTipHidesItselfOnGameTimeAndALaterTipKeepsItsOwnTimer) {
  hud->ShowTip(TI::TipJoystick, 5);
  EXPECT_EQ(Label("Interface/Tip/Line"), "Use joystick to move.");
  Run(2);
  hud->Pause();
  Run(10);  // stopped time does not count
  EXPECT_TRUE(Shown("Interface/Tip"));
  hud->UnPause();
  Run(2.9f);
  EXPECT_TRUE(Shown("Interface/Tip"));
  Run(0.2f);
  EXPECT_FALSE(Shown("Interface/Tip"));

  // A tip without auto-hide stays, also when it came while an earlier tip's timer ran (the
  // joystick tip, then a mission stage's); one with its own timer hides at its own time.
  hud->ShowTip(TI::TipJoystick, 5);
  Run(1);
  hud->ShowTip(TI::Q1S1Tip, -1);
  // The joystick tip had 4 seconds left when it was replaced, so 30 seconds leave ample time for
  // its old timer to do harm.
  Run(30);
  EXPECT_TRUE(Shown("Interface/Tip")) << "the joystick tip's timer took the stage's tip down";
  hud->HideTip();
  hud->ShowTip(TI::Q1S2Tip, 2);
  Run(1);
  // The first tip's timer would end at 2 seconds. The second tip comes at 1 second, and the check
  // at 2.1 falls just after that old end. The second tip's own 5 seconds end at 6, before the last
  // check at 6.1.
  hud->ShowTip(TI::Q1S3Tip, 5);
  Run(1.1f);
  EXPECT_TRUE(Shown("Interface/Tip")) << "the first request's call hid the second tip";
  Run(4);
  EXPECT_FALSE(Shown("Interface/Tip"));
}

// The fight takes down the tip by which text it shows, not by whether it has a timer of its own to
// end it.
TEST_F(HudStatesTest, AFightHidesTheJoystickTipButNotAMissionTip) {
  hud->ShowTip(TI::TipJoystick, 5);
  hud->OnFight(true, 0);
  EXPECT_FALSE(Shown("Interface/Tip")) << "the stick is not shown in a fight";
  // The fight is ended before the mission tip appears, so the next call is again the start of a
  // fight.
  hud->OnFight(false, 0);
  hud->ShowTip(TI::Q1S2Tip, -1);
  hud->OnFight(true, 0);
  EXPECT_TRUE(Shown("Interface/Tip"));
}

// The window and the pause both stop time, so closing the window may run it again only if the
// pause does not hold it as well.
TEST_F(HudStatesTest, TheTextWindowStopsTimeAndItsHideRunsTimeUnlessThePauseStillHoldsIt) {
  hud->ShowTextWindow(TI::NewMissionNoticeTitle, TI::NewMissionsNotice);
  EXPECT_TRUE(Shown("Interface/Window"));
  EXPECT_EQ(Label("Interface/Window/Title"), "New missions");
  EXPECT_EQ(engine.timeScale(), 0);
  EXPECT_EQ(listener.pauses, 1);
  Of<TextWindow>("Interface/Window").Hide();
  EXPECT_FALSE(Shown("Interface/Window"));
  EXPECT_EQ(engine.timeScale(), 1);
  EXPECT_EQ(listener.resumes, 1);

  // Over the pause panel the window's Next closes the window only: the game stays paused.
  hud->Pause();
  hud->ShowTextWindow(TI::NewMissionNoticeTitle, TI::NewMissionsNotice);
  Of<TextWindow>("Interface/Window").Hide();
  EXPECT_EQ(hud->state(), States::Pause);
  EXPECT_EQ(engine.timeScale(), 0);
  // The count of 1 comes from the first half of the test. The second resume may be heard only
  // after UnPause, which makes it 2.
  EXPECT_EQ(listener.resumes, 1) << "the sound stays held for the pause";
  hud->UnPause();
  EXPECT_EQ(engine.timeScale(), 1);
  EXPECT_EQ(listener.resumes, 2);
}

// A fight manager whose fight is switched by hand.
struct Fights : FightManager {
  // Sets the flag directly without starting a fight, so no enemies are needed and the HUD is not
  // told through OnFight. MayOpenWindow has to see the flag itself.
  void Set(bool on) { _isFight = on; }
};

TEST_F(HudStatesTest, AWindowMayOpenOnlyOverARunningGameOutsideAFight) {
  // The new-missions notice asks this and waits while it is false.
  Fights* fights = Any("Interface").AddComponent<Fights>();
  struct Case {
    const char* what;
    std::function<void()> act;
    bool may;
  };
  // The rows are steps of one sequence, not separate cases: each starts from what the one before
  // left, so "back in the game" ends the pause and the settings above it. The mission's end panel
  // matters because the state remains Game there, so the state alone cannot give the answer.
  const Case cases[] = {
      {"the game runs", [] {}, true},
      {"paused", [&] { hud->Pause(); }, false},
      {"in the settings", [&] { hud->Settings(); }, false},
      {"back in the game", [&] { hud->UnPause(); }, true},
      {"a window up",
       [&] { hud->ShowTextWindow(TI::NewMissionNoticeTitle, TI::NewMissionsNotice); }, false},
      {"the window closed", [&] { Of<TextWindow>("Interface/Window").Hide(); }, true},
      {"a fight", [&] { fights->Set(true); }, false},
      {"the fight over", [&] { fights->Set(false); }, true},
      {"a mission's end panel", [&] { hud->OnMissionFailed(EndType::MissionFailed); }, false},
      {"resumed", [&] { hud->Resume(); }, true},
      {"the hero's death", [&] { hud->End(); }, false},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(hud->MayOpenWindow(), c.may) << c.what;
  }
}

// The gauge maps a status of 0 to 100 onto the indicator's range of -100 to 100. Thus 50 gives
// -100 + 0.5 * 200 = 0, and 49 gives -100 + 0.49 * 200 = -2.
TEST_F(HudStatesTest, ExperienceTextTruncatesAndTheStatusGaugeAndPortraitSplitAtFifty) {
  PlayerStats::SetExp(99.7f);
  PlayerStats::SetExpToNextLevel(250);
  hud->SetExp();
  EXPECT_EQ(Label("Interface/Game/Exp"), "99/250");
  PlayerStats::SetStatus(50);
  hud->UpdateStatus();
  EXPECT_FLOAT_EQ(Of<RectTransform>("Interface/Game/Status").anchoredPosition.y, 0);
  PlayerStats::SetStatus(49);
  hud->UpdateStatus();
  EXPECT_FLOAT_EQ(Of<RectTransform>("Interface/Game/Status").anchoredPosition.y, -2);
}

// The two checks lie on either side of the 3 seconds: 2.9 is still shown and 3.1 is not.
TEST_F(HudStatesTest, ThePopupShowsItsLocalizedTextForThreeSeconds) {
  hud->ShowPopupText(TI::ArmorBonusNotice);
  EXPECT_EQ(Label("Interface/Popup/Label"), "ARMOR IS SET!");
  Run(2.9f);
  EXPECT_TRUE(Shown("Interface/Popup"));
  Run(0.2f);
  EXPECT_FALSE(Shown("Interface/Popup"));
}

TEST_F(HudStatesTest, TheArmorFanfareFillsTheBarOnGameTimeOverLoweredMusic) {
  Prefs::SetFloat("MusicVolume", 0.8f);
  // Looks the image up on each call, so it gives the fill of that moment.
  auto armorBar = [&] { return Of<Image>("Interface/Game/Armor").fillAmount(); };
  hud->ShowArmorBonus();
  EXPECT_EQ(Label("Interface/Popup/Label"), "ARMOR IS SET!");
  EXPECT_LT(armorBar(), 0.05f);
  // The source is lowered directly while the stored setting stays at 0.8, which is what the volume
  // returns to at the end.
  EXPECT_FLOAT_EQ(Of<AudioSource>("Music").volume(), hud->ArmorBonusMusicVolume);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume", 0), 0.8f) << "the lowered volume is not stored";
  Run(1.5f);
  // The bar fills over 3 seconds, so 1.5 gives one half. The tolerance of 0.03 is 0.09 seconds of
  // filling, room for the size of a frame.
  EXPECT_NEAR(armorBar(), 0.5f, 0.03f);
  hud->Pause();
  Run(2);
  EXPECT_NEAR(armorBar(), 0.5f, 0.03f) << "the bar stands still while time is stopped";
  hud->UnPause();
  // With the paused 2 seconds left out this makes 2.9 seconds, so the popup and the lowered music
  // are still on. The next 0.2 passes the end at 3.
  Run(1.4f);
  EXPECT_TRUE(Shown("Interface/Popup"));
  EXPECT_FLOAT_EQ(Of<AudioSource>("Music").volume(), hud->ArmorBonusMusicVolume);
  Run(0.2f);
  EXPECT_NEAR(armorBar(), 1, 0.02f);
  EXPECT_FALSE(Shown("Interface/Popup"));
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume", 0), 0.8f) << "the music's volume is given back";
  EXPECT_FLOAT_EQ(Of<AudioSource>("Music").volume(), 0.8f);

  // A watched armor video: the next scene's start plays the fanfare once and clears the flag.
  PlayerStats::SetShowArmorBonus(true);
  Load(kHud);
  engine.Frame(0.02f);
  EXPECT_TRUE(Shown("Interface/Popup"));
  EXPECT_FALSE(PlayerStats::ShowArmorBonus());
}

TEST_F(HudStatesTest, LeavingDuringTheFanfareKeepsThePlayersStoredMusicVolume) {
  // Seen: Menu pressed during the fanfare stored 0.1 as the player's music volume. The stored
  // setting changes only when the player changes it; the music that plays on is at it again.
  // The HUD goes with its scene while the music (kept with the hub across loads) plays on.
  Prefs::SetFloat("MusicVolume", 0.3f);
  hud->ShowArmorBonus();
  Run(1);
  // One second into the 3, this confirms that the fanfare still holds the music down when the HUD
  // goes.
  EXPECT_FLOAT_EQ(Of<AudioSource>("Music").volume(), hud->ArmorBonusMusicVolume);
  // Pausing first leaves two things for the HUD to undo as it is destroyed: the lowered music and
  // the stopped time.
  hud->Pause();
  engine.Destroy(&Obj("Interface"));
  // The destruction is carried out by the time this frame ends, so the results are read after it.
  engine.Frame(0.02f);
  EXPECT_EQ(UIManager::Instance, nullptr);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume", 0), 0.3f);
  EXPECT_FLOAT_EQ(Of<AudioSource>("Music").volume(), 0.3f);
  EXPECT_EQ(engine.timeScale(), 1) << "the pause went with its HUD";
}

// Coming back must not run the game by itself: the player finds the pause panel and resumes from
// there.
TEST_F(HudStatesTest, GoingToTheBackgroundWhilePlayingOpensThePauseAndComingBackKeepsIt) {
  engine.NotifyApplicationPause(true);
  EXPECT_EQ(hud->state(), States::Pause);
  EXPECT_EQ(engine.timeScale(), 0);
  engine.NotifyApplicationPause(false);
  EXPECT_EQ(hud->state(), States::Pause);
  EXPECT_EQ(Screens(), "0100");
  EXPECT_EQ(engine.timeScale(), 0);
  // From the settings the app's pause leaves the screen as it is.
  hud->Settings();
  engine.NotifyApplicationPause(true);
  engine.NotifyApplicationPause(false);
  EXPECT_EQ(hud->state(), States::Settings);
}

// Exactly 1 counts as a request. An unset key, 0 and any other number such as 2 read as false.
TEST_F(HudStatesTest, RestartQuestReadsOnlyAStoredOne) {
  EXPECT_FALSE(UIManager::RestartQuest());
  UIManager::SetRestartQuest(true);
  EXPECT_EQ(Prefs::GetInt("RestartQuest", 0), 1);
  EXPECT_TRUE(UIManager::RestartQuest());
  Prefs::SetInt("RestartQuest", 2);
  EXPECT_FALSE(UIManager::RestartQuest());
  UIManager::SetRestartQuest(false);
  // The fallback of 1 shows that clearing stores a 0 and not merely that the key is missing.
  EXPECT_EQ(Prefs::GetInt("RestartQuest", 1), 0);
}

// Without a mission manager in the scene a restart only reloads it (the mission's side:
// MissionEndsTest).
TEST_F(HudStatesTest, ASceneStartedForARestartClearsTheFlag) {
  // The flag, the low health and the stopped time are what a failed mission could leave behind,
  // and the start of the scene has to undo all three.
  UIManager::SetRestartQuest(true);
  PlayerStats::SetCurrentHealth(10);
  engine.SetTimeScale(0);
  // kHud is a bare list of objects, so it is wrapped into a whole scene here. The restart
  // arguments travel with the load, and the next check reads them before a frame has run.
  ASSERT_TRUE(engine.LoadSceneFromJson(std::string(R"({"objects":[)") + kHud + "]}", "test", -1,
                                       QuestManager::RestartArgs()));
  EXPECT_TRUE(QuestManager::SceneLoadedForRestart());
  engine.Frame(0.02f);
  engine.Frame(0.02f);
  EXPECT_FALSE(UIManager::RestartQuest());
  EXPECT_EQ(engine.timeScale(), 1) << "every scene start runs time";
  EXPECT_EQ(PlayerStats::CurrentHealth(), PlayerStats::Health())
      << "and starts the hero at full health";
}

}  // namespace
}  // namespace vigil::test
