/*
 * Tests the sound hub as a broadcaster: it raises events and stores volumes, while sources
 * subscribe and decide for themselves what to do. A small component plays the part of a source and
 * records what reaches it, so no audio is needed. Sources subscribe in Start, so a test adds them,
 * runs a frame and only then calls the hub. The hub is reached through a static Instance, and
 * volumes pass through the Prefs store that the fixture installs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/audio/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "support/TestEngine.h"

namespace vigil {
namespace {

using SoundName = SoundManager::SoundName;
using MusicName = SoundManager::MusicName;

// A stand-in sound source: subscribes at Start when a hub exists, plays its own name only,
// restarts nothing that is already playing, and follows its kind's volume.
class TestSoundSource : public Component {
 public:
  SoundName sound = SoundName::Click;
  bool music = false;
  float volume = 0.25f;  // the scene's own volume until a hub announces one
  bool playing = false;
  int starts = 0;

  // Runs in the first frame after the component is added, when the test has already set sound and
  // music. Both kinds replace the scene's 0.25 with the stored volume, but only effects listen to
  // Play.
  void Start() override {
    SoundManager* hub = SoundManager::Instance;
    if (!hub) return;
    if (music) {
      volume = SoundManager::MusicVolume();
      hub->MusicVolumeChange.Subscribe(this, &TestSoundSource::OnVolume);
    } else {
      volume = SoundManager::SoundVolume();
      hub->SoundVolumeChange.Subscribe(this, &TestSoundSource::OnVolume);
      hub->Play.Subscribe(this, &TestSoundSource::OnPlay);
    }
  }
  // Unsubscribes from all three events whatever the kind, so it relies on removing a handler that
  // was never added being harmless. A handler left behind would point at a destroyed component and
  // still count as a listener when a volume is set.
  void OnDestroy() override {
    SoundManager* hub = SoundManager::Instance;
    if (!hub) return;
    hub->MusicVolumeChange.Unsubscribe(this, &TestSoundSource::OnVolume);
    hub->SoundVolumeChange.Unsubscribe(this, &TestSoundSource::OnVolume);
    hub->Play.Unsubscribe(this, &TestSoundSource::OnPlay);
  }
  void OnPlay(SoundName n) {
    // Nothing sets playing back to false, so starts never exceeds 1 for a source, however often
    // its name is raised.
    if (n != sound || playing) return;
    playing = true;
    ++starts;
  }
  void OnVolume(float v) { volume = v; }
};

// Installs an empty in-memory store for its lifetime, so tests neither read nor change saved
// settings.
struct PrefsScope {
  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
  PrefsScope() { Prefs::SetStore(store.get()); }
  ~PrefsScope() { Prefs::SetStore(nullptr); }
};

constexpr const char* kHubScene =
    R"({"objects":[{"name": "Sound", "components": [{"type": "SoundManager"}]}]})";

class SoundManagerTest : public ::testing::Test {
 protected:
  // Loading the scene is enough to set Instance; no frame has to run first.
  void SetUp() override {
    ASSERT_TRUE(engine.LoadSceneFromJson(kHubScene, "test"));
    hub = SoundManager::Instance;
    ASSERT_NE(hub, nullptr);
  }
  // The fields are set after the component is added, which works because Start waits for the next
  // frame. Callers must run that frame before expecting the source to hear anything.
  TestSoundSource* AddSource(const std::string& name, SoundName sound, bool music = false) {
    auto* s = engine.CreateObject(name)->AddComponent<TestSoundSource>();
    s->sound = sound;
    s->music = music;
    return s;
  }

  // Declared before the engine and therefore destroyed after it, so the store is still there while
  // the engine shuts down.
  PrefsScope prefs;
  test::TestEngine engine;
  SoundManager* hub = nullptr;
};

TEST_F(SoundManagerTest, FreshInstallVolumesAreFull) {
  EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 1);
  EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 1);
}

TEST_F(SoundManagerTest, AVolumeIsStoredAndAnnouncedOnlyWhileItsKindListens) {
  TestSoundSource* music = AddSource("Music", SoundName::None, true);
  // The frame runs Start, and the volume moves from 0.25 to the hub's 1, proof that the source has
  // subscribed.
  engine.Frame(0.02f);
  ASSERT_FLOAT_EQ(music->volume, 1);

  hub->SetMusicVolume(0.5f);
  // The default of -1 is no valid volume, so a missing key cannot pass for a stored one. That
  // matters most further down, where the stored volume is 0.
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume", -1), 0.5f);
  EXPECT_FLOAT_EQ(music->volume, 0.5f);

  // No sound-effect source: nothing stored, nothing announced.
  hub->SetSoundVolume(0.3f);
  // The music source does not count as a listener for effects. With no key stored, the volume
  // still reads as the default 1.
  EXPECT_FALSE(Prefs::HasKey("SoundVolume"));
  EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 1);

  TestSoundSource* effect = AddSource("Click", SoundName::Click);
  engine.Frame(0.02f);
  hub->SetSoundVolume(0);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SoundVolume", -1), 0);
  EXPECT_FLOAT_EQ(effect->volume, 0);
  EXPECT_FLOAT_EQ(music->volume, 0.5f) << "each kind hears only its own volume";

  engine.Destroy(&music->gameObject());
  // The frame lets the destruction finish and OnDestroy unsubscribe. After that 0.9 has no
  // listener and the stored 0.5 stays.
  engine.Frame(0.02f);
  hub->SetMusicVolume(0.9f);
  EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.5f) << "the last music source left";
}

TEST_F(SoundManagerTest, PlayReachesEverySourceAndEachPicksItsOwnName) {
  TestSoundSource* cashA = AddSource("CashA", SoundName::Cash);
  TestSoundSource* click = AddSource("Click", SoundName::Click);
  TestSoundSource* cashB = AddSource("CashB", SoundName::Cash);
  engine.Frame(0.02f);

  // One raise reaches all three sources, and the filter in OnPlay starts the two that carry this
  // name.
  hub->PlaySound(SoundName::Cash);
  EXPECT_EQ(cashA->starts, 1);
  EXPECT_EQ(cashB->starts, 1);
  EXPECT_EQ(click->starts, 0);

  hub->PlaySound(SoundName::None);
  EXPECT_EQ(cashA->starts + cashB->starts + click->starts, 2) << "None plays nothing";
  TestSoundSource* none = AddSource("None", SoundName::None);
  engine.Frame(0.02f);
  // Raising the event goes straight to the handlers, where None matches the source's own name like
  // any other.
  hub->Play.Raise(SoundName::None);  // callers may raise the event directly
  EXPECT_EQ(none->starts, 1) << "unless a source is configured with None";
}

TEST_F(SoundManagerTest, EachOperationRaisesItsOwnEvent) {
  // One shared list records all events in order, so a wrong, missing or extra event shows up in a
  // single comparison.
  std::vector<std::string> heard;
  // Not a component: any object with matching methods can subscribe.
  struct Listener {
    std::vector<std::string>* heard;
    void Stopped(SoundName n) { heard->push_back("stop " + std::to_string(static_cast<int>(n))); }
    void Music(MusicName n) { heard->push_back("music " + std::to_string(static_cast<int>(n))); }
    void Paused() { heard->push_back("pause"); }
    void Resumed() { heard->push_back("resume"); }
  } listener{&heard};
  hub->Stop.Subscribe(&listener, &Listener::Stopped);
  hub->PlayMusic.Subscribe(&listener, &Listener::Music);
  hub->AudioPause.Subscribe(&listener, &Listener::Paused);
  hub->AudioResume.Subscribe(&listener, &Listener::Resumed);

  hub->StopSound(SoundName::Rope);
  hub->SwitchMusic(MusicName::Game);
  hub->PasueAllAudio();
  hub->ResumePauseAudio();
  // The numbers are the enumerators' values, Rope being 8 and Game 1, so reordering either enum
  // breaks this line.
  EXPECT_EQ(heard, (std::vector<std::string>{"stop 8", "music 1", "pause", "resume"}));

  hub->AudioPause.Unsubscribe(&listener, &Listener::Paused);
  // With the pause handler removed, a second pause adds nothing and the list stays at four
  // entries.
  hub->PasueAllAudio();
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(SoundManagerTest, ASecondHubDestroysItselfAndTheFirstKeepsItsListeners) {
  TestSoundSource* cash = AddSource("Cash", SoundName::Cash);
  engine.Frame(0.02f);
  // Without this the scene load below would destroy the source, and there would be no earlier
  // listener left to check.
  engine.DontDestroyOnLoad(&cash->gameObject());

  // The same scene again brings in a second hub while the first is still alive, as happens when a
  // scene is revisited.
  ASSERT_TRUE(engine.LoadSceneFromJson(kHubScene, "reloaded"));
  EXPECT_EQ(SoundManager::Instance, hub);
  // The extra hub is gone only after a frame, so the count is taken after it.
  engine.Frame(0.02f);
  EXPECT_EQ(engine.FindObjectsOfType<SoundManager>().size(), 1u);
  EXPECT_EQ(SoundManager::Instance, hub);

  // The source subscribed before the reload and never did so again, so hearing this proves that
  // the first hub kept its subscriptions.
  hub->PlaySound(SoundName::Cash);
  EXPECT_EQ(cash->starts, 1);
}

}  // namespace
}  // namespace vigil
