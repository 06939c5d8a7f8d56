// Sound sources on the null backend: effects and music driven by the hub's events, their
// volumes, pause and resume, scene loads, and the faults a scene can carry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/audio/MusicBaseScript.h"
#include "game/audio/SoundBase.h"
#include "game/audio/SoundManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "support/TestEngine.h"

namespace vigil {
namespace {

namespace fs = std::filesystem;
using SoundName = SoundManager::SoundName;
using MusicName = SoundManager::MusicName;

// 8 kHz mono 16-bit, `seconds` long.
void WriteWav(const fs::path& p, float seconds) {
  // The file is closed when this stream leaves the function, so the engine built later in SetUp
  // finds it complete.
  std::ofstream f(p, std::ios::binary);
  // Both lambdas write the integer's bytes in memory order, which is the order a RIFF header wants
  // when the host is little-endian.
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  // For 1.0 s this is 8000 samples. At 2 bytes each the data chunk is 16000 bytes, and the RIFF
  // size below becomes 36 + 16000 = 16036, the file's length without its first 8 bytes.
  const uint32_t samples = static_cast<uint32_t>(seconds * 8000);
  f.write("RIFF", 4), u32(36 + samples * 2), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1);
  u32(8000), u32(16000), u16(2), u16(16), f.write("data", 4), u32(samples * 2);
  // A sawtooth that repeats after 40 samples, which is 200 Hz at this rate. Its peak of 39 * 300 =
  // 11700 fits a signed 16-bit sample.
  for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i % 40) * 300));
}

// The hub object carries no AudioSource. Sound comes from the effect and music objects that a test
// puts beside it.
std::string Hub() { return R"({"name": "Hub", "components": [{"type": "SoundManager"}]})"; }

// An effect source with a 1 s clip and a scene volume of 0.8.
std::string Effect(const std::string& name, SoundName n) {
  // The effect is stored as the enum's number, so SoundName::Cash arrives in the JSON as 15. The
  // tests' waiting times are worked out from this clip's one second.
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "AudioSource", "clip": "sounds/one.wav", "volume": 0.8},
      {"type": "SoundBase", "SoundName": )" +
         std::to_string(static_cast<int>(n)) + "}]}";
}

// A looping music source; `clips` is the JSON list of its pieces.
std::string Music(const std::string& clips = R"(["music/menu.wav", "music/game.wav"])",
                  int startMusic = -1) {
  // StartMusic is an index into `clips`: with the default list 0 starts menu.wav and 1 starts
  // game.wav. The default of -1 names no piece, so the source stays silent until the hub switches
  // music.
  return R"({"name": "Music", "components": [
      {"type": "AudioSource", "loop": true, "volume": 0.8},
      {"type": "MusicBaseScript", "_musicClips": )" +
         clips + R"(, "StartMusic": )" + std::to_string(startMusic) + "}]}";
}

// Builds a scratch project with short generated clips and an engine on top of it. Stored volumes
// last through several Load calls in one test, because the store belongs to the fixture, and start
// afresh in the next test, which gets a new fixture.
class SoundSources : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAllTypes();
    // Prefs is handed a raw pointer while the fixture keeps ownership, so TearDown has to take it
    // back before the store is destroyed.
    Prefs::SetStore(store.get());
    Log::ClearRing();
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Tests within one process share the name, so TearDown must remove the folder.
    dir = fs::temp_directory_path() / ("vigil-sound-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sounds");
    fs::create_directories(dir / "music");
    std::ofstream(dir / "project.json") << "{}";
    WriteWav(dir / "sounds" / "one.wav", 1.0f);
    WriteWav(dir / "music" / "menu.wav", 2.0f);
    WriteWav(dir / "music" / "game.wav", 3.0f);
    engine = std::make_unique<test::TestEngine>(dir.string());
  }
  void TearDown() override {
    // The engine goes first, while its store and asset folder still exist. Then the store is
    // detached, and the files are deleted last.
    engine.reset();
    Prefs::SetStore(nullptr);
    fs::remove_all(dir);
  }
  // Loads a scene of `objects` and runs its first frame (the sources' Start).
  void Load(const std::string& objects, const std::string& label = "test") {
    // A failed ASSERT returns from Load alone. The calling test carries on, without the first
    // frame having run.
    ASSERT_TRUE(engine->LoadSceneFromJson(R"({"objects":[)" + objects + "]}", label))
        << "bad fixture";
    engine->Frame(0.02f);
  }
  void Run(float seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame count, so a quotient such as 5.9999
    // for 0.6 s still gives 6 frames and not 5.
    for (int i = 0; i < static_cast<int>(seconds / 0.1f + 0.5f); ++i) engine->Frame(0.1f);
  }
  AudioSource& Src(const std::string& path) {
    // Neither result is checked, so the path must name a live object that has an AudioSource. The
    // lookup is repeated on each call, so after a second Load it finds the new scene's source.
    return *engine->Find(path)->GetComponent<AudioSource>();
  }
  // Reads Instance anew on each call and dereferences it, so a hub must exist by then.
  SoundManager& hub() { return *SoundManager::Instance; }

  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
  fs::path dir;
  std::unique_ptr<test::TestEngine> engine;
};

TEST_F(SoundSources, EachEffectPlaysOnlyItsOwnNameAndNeverOverlapsItself) {
  // Two objects share Cash to show that one event reaches several sources, while Click and None
  // show who must not react.
  Load(Hub() + "," + Effect("CashA", SoundName::Cash) + "," + Effect("Click", SoundName::Click) +
       "," + Effect("CashB", SoundName::Cash) + "," + Effect("Quiet", SoundName::None));
  hub().PlaySound(SoundName::Cash);
  EXPECT_TRUE(Src("CashA").isPlaying());
  EXPECT_TRUE(Src("CashB").isPlaying());
  EXPECT_FALSE(Src("Click").isPlaying());
  EXPECT_FALSE(Src("Quiet").isPlaying());

  // A second Cash half-way through is dropped: the first playing ends on its own time.
  Run(0.5f);
  hub().PlaySound(SoundName::Cash);
  // This is 1.1 s after the first play, past the end of the 1 s clip. Had the repeat restarted it,
  // the source would be just 0.6 s in and still playing.
  Run(0.6f);
  EXPECT_FALSE(Src("CashA").isPlaying()) << "the repeat restarted the clip";

  // Cash has ended by now, so this request is not dropped as a repeat, and StopSound has something
  // to stop.
  hub().PlaySound(SoundName::Cash);
  hub().PlaySound(SoundName::Click);
  hub().StopSound(SoundName::Cash);
  EXPECT_FALSE(Src("CashA").isPlaying());
  EXPECT_TRUE(Src("Click").isPlaying()) << "Stop names one effect";

  // Raises the hub's event directly instead of going through PlaySound.
  hub().Play.Raise(SoundName::None);
  EXPECT_TRUE(Src("Quiet").isPlaying()) << "a source configured with None hears None";
}

TEST_F(SoundSources, AVolumeSetToZeroSwitchesItsKindOffAndBack) {
  Load(Hub() + "," + Effect("Punch1", SoundName::Punch1) + "," + Music());
  // Start read the stored volumes (1 on a fresh install) over the scene's 0.8.
  EXPECT_FLOAT_EQ(Src("Punch1").volume(), 1);
  EXPECT_FLOAT_EQ(Src("Music").volume(), 1);

  hub().PlaySound(SoundName::Punch1);
  hub().SwitchMusic(MusicName::Game);
  hub().SetSoundVolume(0);  // the settings' switch off, as a slider pulled to its end sends
  EXPECT_FLOAT_EQ(Src("Punch1").volume(), 0) << "applies to the sound already playing";
  EXPECT_FLOAT_EQ(Src("Music").volume(), 1) << "music follows only its own volume";
  // The fallback of -1 is no volume the test sets, so a key that was never written cannot pass for
  // a stored 0.
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SoundVolume", -1), 0);

  hub().SetSoundVolume(1);
  EXPECT_FLOAT_EQ(Src("Punch1").volume(), 1);
  hub().SetMusicVolume(0.3f);
  EXPECT_FLOAT_EQ(Src("Music").volume(), 0.3f);
  EXPECT_FLOAT_EQ(Src("Punch1").volume(), 1);
}

TEST_F(SoundSources, MusicFollowsTheStoredVolumeAcrossASceneLoad) {
  // StartMusic 0 makes the source start menu.wav by itself in the frame that Load runs. No
  // SwitchMusic call is involved.
  Load(Hub() + "," + Music(R"(["music/menu.wav", "music/game.wav"])", 0), "menu");
  EXPECT_TRUE(Src("Music").isPlaying());
  EXPECT_EQ(Src("Music").clip()->name(), "music/menu.wav");
  hub().SetMusicVolume(0.25f);
  // Kept so that the checks after the load can tell the surviving hub from the one the new scene
  // brings.
  SoundManager* first = &hub();

  // The next scene brings its own hub (which destroys itself) and its own music source.
  Load(Hub() + "," + Music(R"(["music/menu.wav", "music/game.wav"])", 1), "game");
  engine->Frame(0.02f);
  // Fatal on purpose: `first` is dereferenced below and would dangle if the old hub had gone.
  ASSERT_EQ(SoundManager::Instance, first);
  EXPECT_EQ(Src("Music").clip()->name(), "music/game.wav");
  EXPECT_FLOAT_EQ(Src("Music").volume(), 0.25f);
  // One listener is the new scene's music source. A count of 2 would mean that the old source is
  // still subscribed, and the hub would call into a destroyed object.
  EXPECT_EQ(first->MusicVolumeChange.count(), 1u) << "the old scene's source left the hub";
  EXPECT_EQ(first->AudioPause.count(), 1u);

  // The 0.25 above could have come from the stored value alone. A change made now reaches the
  // source only if it subscribed to the surviving hub.
  hub().SetMusicVolume(0.75f);
  EXPECT_FLOAT_EQ(Src("Music").volume(), 0.75f);
}

TEST_F(SoundSources, PlayMusicPicksThePieceByItsNameAndIgnoresOneWithoutAClip) {
  Load(Hub() + "," + Music(R"(["music/menu.wav"])"));
  hub().SwitchMusic(MusicName::Game);
  EXPECT_FALSE(Src("Music").isPlaying()) << "one clip: Game has none";
  // MainMenu is piece 0, which the one-entry list does have. The ignored request before it has not
  // broken the source.
  hub().SwitchMusic(MusicName::MainMenu);
  EXPECT_TRUE(Src("Music").isPlaying());

  Load(Hub() + "," + Music());
  hub().SwitchMusic(MusicName::Game);
  ASSERT_TRUE(Src("Music").isPlaying());
  EXPECT_EQ(Src("Music").clip()->name(), "music/game.wav");
  // Four seconds outlast the 3 s of game.wav, so a source that did not loop would be silent here.
  Run(4);
  EXPECT_TRUE(Src("Music").isPlaying()) << "the scene's source loops";
}

TEST_F(SoundSources, HubPauseHoldsEverySourceAndResumeLeavesSilentOnesSilent) {
  Load(Hub() + "," + Effect("Rope", SoundName::Rope) + "," + Effect("Aid", SoundName::Aid) + "," +
       Music());
  hub().PlaySound(SoundName::Rope);
  hub().SwitchMusic(MusicName::Game);
  Run(0.5f);

  hub().PasueAllAudio();
  // Pauses are not counted: the single resume below has to undo both.
  hub().PasueAllAudio();  // twice, then one resume
  EXPECT_FALSE(Src("Rope").isPlaying());
  EXPECT_FALSE(Src("Music").isPlaying());
  // Longer than the 0.5 s the effect has left, so it would end here if its clock kept running.
  Run(2);
  hub().ResumePauseAudio();
  EXPECT_TRUE(Src("Rope").isPlaying());
  EXPECT_TRUE(Src("Music").isPlaying());
  EXPECT_FALSE(Src("Aid").isPlaying()) << "a silent source stays silent";
  // 0.5 s before the pause and 0.4 s after it make 0.9 s of the 1 s clip. The next 0.2 s reach 1.1
  // s and end it, whereas a restart from 0 would be at 0.6 s and still playing.
  Run(0.4f);
  EXPECT_TRUE(Src("Rope").isPlaying()) << "the held effect continued, it did not end while held";
  Run(0.2f);
  EXPECT_FALSE(Src("Rope").isPlaying()) << "and it continued from where it was, not from 0";
}

TEST_F(SoundSources, AppPauseHoldsEverySourceAndTheHubPauseOutlastsTheResume) {
  Load(Hub() + "," + Effect("Wings", SoundName::Wings) + "," + Music());
  hub().PlaySound(SoundName::Wings);
  hub().SwitchMusic(MusicName::Game);
  Run(0.5f);

  // The app goes to the background; the HUD answers with its pause, which pauses the hub.
  engine->NotifyApplicationPause(true);
  // Two independent holds now lie on the sources, the app's and the hub's. A source may sound
  // again only when both are lifted, so the app's resume alone must leave the music silent.
  hub().PasueAllAudio();
  Run(2);
  engine->NotifyApplicationPause(false);
  Run(0.2f);
  EXPECT_FALSE(Src("Music").isPlaying()) << "the pause panel still holds the music";
  hub().ResumePauseAudio();
  EXPECT_TRUE(Src("Music").isPlaying());
  // The effect stands at 0.5 + 0.3 = 0.8 s here, and the next 0.3 s take it to 1.1 s. Neither the
  // 2 s in the background nor the 0.2 s under the hub's pause count.
  Run(0.3f);
  EXPECT_TRUE(Src("Wings").isPlaying()) << "no time passed for the effect while the app slept";
  Run(0.3f);
  EXPECT_FALSE(Src("Wings").isPlaying());

  // The app pause alone: everything holds, and the resume brings it back.
  hub().PlaySound(SoundName::Wings);
  // The hub is not told of this pause, so holding and resuming rest on the engine's notification
  // alone.
  engine->NotifyApplicationPause(true);
  Run(2);
  engine->NotifyApplicationPause(false);
  EXPECT_TRUE(Src("Wings").isPlaying());
  EXPECT_TRUE(Src("Music").isPlaying());
}

TEST_F(SoundSources, WithoutAHubASourceKeepsItsSceneVolumeAndHearsNothing) {
  Load(Effect("Cash", SoundName::Cash) + "," + Music());
  EXPECT_FLOAT_EQ(Src("Cash").volume(), 0.8f);
  EXPECT_FLOAT_EQ(Src("Music").volume(), 0.8f);
  // A hub that arrives later is not heard either: sources subscribe at their start only.
  engine->CreateObject("LateHub")->AddComponent<SoundManager>();
  hub().PlaySound(SoundName::Cash);
  hub().SwitchMusic(MusicName::MainMenu);
  EXPECT_FALSE(Src("Cash").isPlaying());
  EXPECT_FALSE(Src("Music").isPlaying());
}

// Each fault is logged with its message, and the rest of the scene plays on.
TEST_F(SoundSources, SceneFaultsAreLoggedAndPlayGoesOn) {
  struct Case {
    // One scene object with a fault, and the part of the log line it must cause. The missing
    // file's message stops at the colon, before the reason that follows it.
    const char* object;
    const char* message;
  } cases[] = {
      {R"({"name": "Bare", "components": [{"type": "SoundBase", "SoundName": 15}]})",
       "sound source on 'Bare': no AudioSource on its object; it stays silent"},
      {R"({"name": "Odd", "components": [{"type": "AudioSource", "clip": "sounds/one.wav"},
           {"type": "SoundBase", "SoundName": 42}]})",
       "SoundBase on 'Odd': SoundName 42 is not a sound effect; it stays silent"},
      {R"({"name": "Tune", "components": [{"type": "AudioSource"},
           {"type": "MusicBaseScript", "_musicClips": ["music/menu.wav"], "StartMusic": 1}]})",
       "MusicBaseScript on 'Tune': StartMusic 1 has no clip in _musicClips; no music at start"},
      {R"({"name": "Lost", "components": [{"type": "AudioSource"},
           {"type": "MusicBaseScript", "_musicClips": ["music/gone.wav"], "StartMusic": 0}]})",
       "audio clip assets/music/gone.wav: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    // Emptied for each case, so a message from an earlier one cannot satisfy the check.
    Log::ClearRing();
    Load(Hub() + "," + c.object + "," + Effect("Cash", SoundName::Cash));
    EXPECT_TRUE(Log::Contains(c.message));
    // Cash is number 15, the effect the Bare object asks for, and 42 is the Odd object's number.
    // The broken sources are thus addressed by their own names, and neither call may disturb the
    // healthy Cash source.
    hub().PlaySound(SoundName::Cash);
    hub().PlaySound(SoundName(42));
    hub().SwitchMusic(MusicName::Game);
    hub().PasueAllAudio();
    hub().ResumePauseAudio();
    Run(0.2f);
    EXPECT_TRUE(Src("Cash").isPlaying());
  }
}

// The scenes the game ships: one source for every effect of the hub, each with its own clip,
// and a looping music source; the menu's starts its piece itself, the game's is started by the
// HUD's start step (StartMusic absent).
TEST(ShippedScenes, EveryEffectHasItsSourceAndEachSceneItsMusic) {
  // `effects` lists the expected SoundName numbers in ascending order, because the numbers found
  // are sorted before the comparison. The game scene leaves out 11, which is None.
  struct Scene {
    const char* file;
    std::vector<int> effects;
    int music;  // StartMusic; -1 absent
  } scenes[] = {
      {"scenes/game.json", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16}, -1},
      {"scenes/menu.json", {0}, 0},
  };
  // Indexed by SoundName number, so the order must follow the enum: 2 gives Punch1 and 15 gives
  // Cash.
  const char* names[] = {
      "Click",         "EntityDie",     "Punch1",  "Punch2", "Punch3",    "EnemyDamaged1",
      "EnemyDamaged2", "EnemyDamaged3", "Rope",    "Wings",  "PlayerHit", "None",
      "Aid",           "HiddenObject",  "LevelUp", "Cash",   "ArmorBonus"};
  for (const Scene& s : scenes) {
    SCOPED_TRACE(s.file);
    std::ifstream f(fs::path(VIGIL_ASSETS_DIR) / s.file);
    const nlohmann::json doc = nlohmann::json::parse(f);
    std::vector<int> found;
    int musicSources = 0;
    // A lambda cannot name itself, so it receives itself as `self` to walk the children. The
    // explicit void return type is what allows ASSERT macros inside.
    auto visit = [&](auto& self, const nlohmann::json& obj) -> void {
      const nlohmann::json components = obj.value("components", nlohmann::json::array());
      const nlohmann::json* source = nullptr;
      // The AudioSource is looked up in a pass of its own, so it is found even when it stands
      // after the script in the component list.
      for (const auto& c : components)
        if (c["type"] == "AudioSource") source = &c;
      for (const auto& c : components) {
        if (c["type"] == "SoundBase") {
          const int n = c["SoundName"].get<int>();
          found.push_back(n);
          ASSERT_NE(source, nullptr) << names[n];
          // The clip's file name is derived from the effect's name: number 2 requires
          // gen/sounds/Punch1.wav.
          EXPECT_EQ((*source)["clip"], std::string("gen/sounds/") + names[n] + ".wav");
          EXPECT_FALSE(source->value("loop", false)) << names[n];
        } else if (c["type"] == "MusicBaseScript") {
          ++musicSources;
          ASSERT_NE(source, nullptr);
          EXPECT_TRUE(source->value("loop", false));
          // An absent StartMusic reads as -1 and so equals the game scene's expected value.
          EXPECT_EQ(c.value("StartMusic", -1), s.music);
          EXPECT_EQ(c["_musicClips"],
                    nlohmann::json::array({"gen/music/MainMenu.wav", "gen/music/Game.wav"}));
        }
      }
      for (const auto& child : obj.value("children", nlohmann::json::array())) self(self, child);
    };
    for (const auto& obj : doc["objects"]) visit(visit, obj);
    std::sort(found.begin(), found.end());
    // Comparing whole sorted lists catches a duplicate as well as a gap: a second Click in the
    // menu would give {0, 0} instead of {0}.
    EXPECT_EQ(found, s.effects);
    EXPECT_EQ(musicSources, 1);
  }
}

}  // namespace
}  // namespace vigil
