// The settings panel against the sound hub's stored volumes, the pause panel's record, and the
// click that HUD buttons make when pressed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/audio/SoundManager.h"
#include "game/hero/PlayerStats.h"
#include "game/interface/SettingsPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/SceneFixture.h"

namespace vigil::test {
namespace {

// A hub with one music and one effect source (so volume changes are stored), and the settings
// panel's two groups: switch, slider, canvas group.
constexpr const char* kSettings = R"(
  {"name":"Hub","components":[{"type":"SoundManager"}]},
  {"name":"Music","components":[{"type":"AudioSource","loop":true},{"type":"MusicBaseScript","_musicClips":[]}]},
  {"name":"Cash","components":[{"type":"AudioSource"},{"type":"SoundBase","SoundName":15}]},
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
   {"name":"Settings","components":[{"type":"SettingsPanel",
      "SoundButton":{"ref":"Canvas/Settings/Sound/Switch"},"MusicButton":{"ref":"Canvas/Settings/Music/Switch"},
      "SoundSlider":{"ref":"Canvas/Settings/Sound/Slider"},"MusicSlider":{"ref":"Canvas/Settings/Music/Slider"},
      "SoundGroup":{"ref":"Canvas/Settings/Sound"},"MusicGroup":{"ref":"Canvas/Settings/Music"}}],
    "children":[
     {"name":"Sound","components":[{"type":"CanvasGroup"}],"children":[
       {"name":"Switch","components":[{"type":"RectTransform"},{"type":"Image"},{"type":"Button"}]},
       {"name":"Slider","components":[{"type":"RectTransform"},{"type":"Slider"}]}]},
     {"name":"Music","components":[{"type":"CanvasGroup"}],"children":[
       {"name":"Switch","components":[{"type":"RectTransform"},{"type":"Image"},{"type":"Button"}]},
       {"name":"Slider","components":[{"type":"RectTransform"},{"type":"Slider"}]}]}]}]}
)";

// Each test gets its own in-memory store, made with the fixture object, so volumes and records
// written by one test do not reach the next.
class HudPanelsTest : public SceneFixture {
 protected:
  // The store is in place before a scene loads, because the settings panel takes its first slider
  // values from it.
  void SetUp() override { Prefs::SetStore(store.get()); }
  // Prefs is handed a plain pointer and the store dies with the fixture, so the pointer is taken
  // back first.
  void TearDown() override { Prefs::SetStore(nullptr); }
  // Kept out of SetUp so that a test can store volumes before the panel starts. The single frame
  // lets the components finish their start-up before anything is read from them.
  void Open() {
    Load(kSettings);
    engine.Frame(0.02f);
  }
  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
};

// One group is walked through on, partly lowered, off by slider, on again, off by switch and on by
// switch. After each change the test compares some of the four places that must agree: the stored
// value, the slider, the audio source and the group's alpha.
TEST_F(HudPanelsTest, ASliderAtZeroSwitchesItsGroupOffAndTheSwitchBringsItBackAtFullVolume) {
  struct Group {
    const char* name;
    const char* key;     // the stored volume
    const char* source;  // the source that follows it
  };
  // Both passes share one store. The first writes the music key alone, so the sound key is still
  // unset when the second pass expects its slider at 1.
  for (const Group g :
       {Group{"Music", "MusicVolume", "Music"}, Group{"Sound", "SoundVolume", "Cash"}}) {
    SCOPED_TRACE(g.name);
    Open();
    const std::string at = std::string("Canvas/Settings/") + g.name;
    // The references are looked up again in each pass because Open has just loaded the scene anew.
    Slider& slider = Get<Slider>(at + "/Slider");
    CanvasGroup& group = Get<CanvasGroup>(at);
    AudioSource& source = Get<AudioSource>(g.source);
    EXPECT_FLOAT_EQ(slider.value(), 1) << "a fresh store reads full volume";

    slider.SetValue(0.4f);
    // The fallback of 1 differs from the expected 0.4, so a volume that was not stored fails here
    // instead of passing by default.
    EXPECT_FLOAT_EQ(Prefs::GetFloat(g.key, 1), 0.4f);
    EXPECT_FLOAT_EQ(source.volume(), 0.4f);
    EXPECT_FLOAT_EQ(group.alpha, 1);

    slider.SetValue(0);
    // Zero has to be stored as a value of its own: were the key absent, the fallback would give 1.
    EXPECT_FLOAT_EQ(Prefs::GetFloat(g.key, 1), 0);
    EXPECT_FLOAT_EQ(source.volume(), 0);
    EXPECT_FLOAT_EQ(group.alpha, Get<SettingsPanel>("Canvas/Settings").OffAlpha);

    // The switch acts on the current value, so the slider is first moved off zero. 0.4 also serves
    // as the value that must not come back when the switch turns the group on again.
    slider.SetValue(0.4f);
    Get<Button>(at + "/Switch").Click();  // on at 0.4: off
    EXPECT_FLOAT_EQ(Prefs::GetFloat(g.key, 1), 0);
    EXPECT_FLOAT_EQ(slider.value(), 0);
    EXPECT_FLOAT_EQ(group.alpha, Get<SettingsPanel>("Canvas/Settings").OffAlpha);
    Get<Button>(at + "/Switch").Click();  // off: on at 1, not at the 0.4 before
    // The fallback is now 0, so reading 1 proves that the switch stored full volume.
    EXPECT_FLOAT_EQ(Prefs::GetFloat(g.key, 0), 1);
    EXPECT_FLOAT_EQ(slider.value(), 1);
    EXPECT_FLOAT_EQ(source.volume(), 1);
    EXPECT_FLOAT_EQ(group.alpha, 1);
  }
}

// Filling the sliders from the store must not count as a change by the player. One volume is off
// and one is partial, which covers both looks of a group.
TEST_F(HudPanelsTest, TheStoredVolumesSetTheControlsWithoutChangingThem) {
  Prefs::SetFloat("MusicVolume", 0);
  Prefs::SetFloat("SoundVolume", 0.3f);
  Open();
  EXPECT_FLOAT_EQ(Get<Slider>("Canvas/Settings/Music/Slider").value(), 0);
  EXPECT_FLOAT_EQ(Get<CanvasGroup>("Canvas/Settings/Music").alpha,
                  Get<SettingsPanel>("Canvas/Settings").OffAlpha);
  EXPECT_FLOAT_EQ(Get<Slider>("Canvas/Settings/Sound/Slider").value(), 0.3f);
  EXPECT_FLOAT_EQ(Get<CanvasGroup>("Canvas/Settings/Sound").alpha, 1);
  // Had the start-up written the slider's default back, this would read 1 and not the 0.3 stored
  // before Open.
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SoundVolume", 1), 0.3f);
  // Music off from the last run: its switch turns it on at full volume.
  Get<Button>("Canvas/Settings/Music/Switch").Click();
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume", 0), 1);
}

// The pause panel's record, filled when the panel opens.
constexpr const char* kPause = R"(
  {"name":"Pause","active":false,"components":[{"type":"PausePanel",
     "_expText":{"ref":"Pause/Exp"},"_levelText":{"ref":"Pause/Level"},"_moneyText":{"ref":"Pause/Money"},
     "_missionsText":{"ref":"Pause/Missions"},"_hidObjText":{"ref":"Pause/Hidden"},
     "_enemiesText":{"ref":"Pause/Enemies"},"_civilianText":{"ref":"Pause/Civilians"},"_statusText":{"ref":"Pause/Status"}}],
   "children":[{"name":"Exp","components":[{"type":"Text"}]},{"name":"Level","components":[{"type":"Text"}]},
     {"name":"Money","components":[{"type":"Text"}]},{"name":"Missions","components":[{"type":"Text"}]},
     {"name":"Hidden","components":[{"type":"Text"}]},{"name":"Enemies","components":[{"type":"Text"}]},
     {"name":"Civilians","components":[{"type":"Text"}]},{"name":"Status","components":[{"type":"Text"}]}]}
)";

// The panel starts inactive, so its labels are filled by the activation itself. Opening it twice
// with changed numbers shows that nothing is kept from the first time.
TEST_F(HudPanelsTest, ThePauseRecordIsReadAfreshEachTimeThePanelOpens) {
  // The status words are compared in English, so the language is fixed before the panel fills its
  // texts.
  Device::OverrideLanguage("en");
  Load(kPause);
  GameObject* panel = nullptr;
  // The panel is inactive and engine.Find sees active objects only, so the whole object list is
  // searched by name.
  for (auto& o : engine.objects())
    if (o->name() == "Pause") panel = o.get();
  ASSERT_NE(panel, nullptr);
  auto text = [&](const char* name) {
    return panel->FindChild(name)->GetComponent<Text>()->text();
  };

  // The fraction is cut off and not rounded: 99.7 must show as 99, where rounding would give 100.
  PlayerStats::SetExp(99.7f);
  PlayerStats::SetMoney(1234);
  PlayerStats::SetHiddenObjectsCollected(3);
  PlayerStats::SetEnemiesKilled(5);
  PlayerStats::SetCivilianKilled(2);
  // 50 is the lowest status that reads as good; the second opening uses 49, just under the split.
  PlayerStats::SetStatus(50);
  Prefs::SetInt("CurQuest", 1);
  panel->SetActive(true);
  EXPECT_EQ(text("Exp"), "99");
  EXPECT_EQ(text("Money"), "1234");
  EXPECT_EQ(text("Missions"), "1");
  EXPECT_EQ(text("Hidden"), "3/20");
  EXPECT_EQ(text("Enemies"), "5");
  EXPECT_EQ(text("Civilians"), "2");
  EXPECT_EQ(text("Status"), "Good");

  // The panel must be closed first, since activating an object that is already active would not
  // open it again.
  panel->SetActive(false);
  PlayerStats::SetStatus(49);
  PlayerStats::SetMoney(7);
  panel->SetActive(true);
  EXPECT_EQ(text("Status"), "Evil");
  EXPECT_EQ(text("Money"), "7");
  Device::OverrideLanguage("");
}

// Counts the hub's Play event by sound.
struct PlayListener {
  // The sounds are kept in order and not just counted, so one comparison checks both which sound
  // played and that it played once.
  std::vector<SoundManager::SoundName> played;
  void OnPlay(SoundManager::SoundName n) { played.push_back(n); }
};

// Press and release are sent separately, because a whole tap could not tell which of the two made
// the click.
TEST_F(HudPanelsTest, AButtonWithTheClickBehaviourClicksOnPressNotOnRelease) {
  Load(R"({"name":"Hub","components":[{"type":"SoundManager"}]},
    {"name":"Canvas","components":[{"type":"RectTransform"},{"type":"Canvas"}],"children":[
      {"name":"Go","components":[{"type":"RectTransform","sizeDelta":[200,200]},{"type":"Image"},{"type":"Button"},{"type":"ButtonScript"}]},
      {"name":"Note","components":[{"type":"RectTransform","anchoredPosition":[500,0],"sizeDelta":[200,200]},{"type":"Image"},{"type":"TapToHide"}]}]})");
  engine.Frame(0.02f);
  PlayListener listener;
  SoundManager::Instance->Play.Subscribe(&listener, &PlayListener::OnPlay);
  UiSystem& ui = engine.System<UiSystem>();
  std::string err;
  ASSERT_TRUE(ui.PressByName("Go", err)) << err;
  // Comparing the whole list also fails on a second sound. The size checked after the release must
  // still be 1.
  EXPECT_EQ(listener.played, std::vector<SoundManager::SoundName>{SoundManager::SoundName::Click});
  ASSERT_TRUE(ui.ReleaseByName("Go", err)) << err;
  EXPECT_EQ(listener.played.size(), 1u);

  // The notice sits 500 units to the side of the button and both are 200 wide, which leaves 300
  // between them, so the tap cannot land on the button.
  ASSERT_TRUE(ui.TapByName("Note", err)) << err;
  EXPECT_FALSE(Obj("Canvas").FindChild("Note")->activeSelf()) << "a touched notice hides itself";
  // The hub was given the address of a local, so the subscription has to end before the listener
  // goes out of scope.
  SoundManager::Instance->Play.Unsubscribe(&listener, &PlayListener::OnPlay);
}

}  // namespace
}  // namespace vigil::test
