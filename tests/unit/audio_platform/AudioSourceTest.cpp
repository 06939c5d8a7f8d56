/*
 * Exercises the audio source on a backend without a device, where a clip's progress comes from the
 * frames the test runs. The first fixture gives sources clips that have a length but no file, then
 * steps the engine by 0.1 s and checks when each sound ends, holds or restarts. Clip lengths fall
 * between frame ends, so rounding cannot decide a result. The second fixture writes real WAV files
 * and loads them through scene JSON, and the last test loads the generated sounds by asset path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

namespace fs = std::filesystem;

// Sources on the null backend: play state on the game clock, frames of 0.1 s.
class AudioSourceTest : public ::testing::Test {
 protected:
  // The clip is made from a name and a length alone. The object shares that name, which is how the
  // audio system's lists identify it. The engine owns the returned component.
  AudioSource* Source(const std::string& name, float seconds, bool loop = false) {
    auto* s = engine.CreateObject(name)->AddComponent<AudioSource>();
    s->SetClip(std::make_shared<AudioClip>(name, seconds));
    s->SetLoop(loop);
    return s;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.1f);
  }
  AudioSystem& audio() { return *engine.GetSystem<AudioSystem>(); }
  TestEngine engine;
};

TEST_F(AudioSourceTest, PlayingEndsWithTheClipAndALoopKeepsGoing) {
  // After 5 frames the clip is at 0.5 s of 0.55 s, and after the sixth at 0.6 s. The margin of
  // half a frame keeps float error out of the result.
  AudioSource* shot = Source("Shot", 0.55f);
  AudioSource* music = Source("Music", 0.3f, true);
  EXPECT_FALSE(audio().hasDevice());
  shot->Play();
  music->Play();
  // The 0.3 s loop has passed its end once by now and must still count as playing.
  Frames(5);
  EXPECT_TRUE(shot->isPlaying());
  // Music is expected first although Shot was created and started before it.
  EXPECT_EQ(audio().PlayingObjectNames(), (std::vector<std::string>{"Music", "Shot"}));
  shot->SetVolume(0.4f);
  EXPECT_EQ(audio().PlayingVolumes(), (std::map<std::string, float>{{"Music", 1.f}, {"Shot", 0.4f}}));
  Frames(1);
  EXPECT_FALSE(shot->isPlaying());
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(audio().PlayingObjectNames(), (std::vector<std::string>{"Music"}));
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(audio().PlayingObjectNames().empty());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
  AudioSource* s = Source("Punch", 0.55f);
  s->Play();
  Frames(4);
  // Play on a source that is already playing starts over. SoundBase drops such repeats, but that
  // rule is not the source's own.
  s->Play();
  Frames(4);
  EXPECT_TRUE(s->isPlaying());  // 0.4 s into the second play, not 0.8 s into the first
  Frames(2);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndResumeOnlyRestartsWhatPlayed) {
  AudioSource* playing = Source("Playing", 0.55f);
  AudioSource* silent = Source("Silent", 0.55f);
  playing->Play();
  Frames(3);
  playing->Pause();
  // This source was never started. Pausing it must leave nothing behind that the later UnPause
  // would turn into playing.
  silent->Pause();
  EXPECT_FALSE(playing->isPlaying());
  EXPECT_TRUE(playing->isPaused());
  Frames(10);  // a second paused: nothing ends
  playing->UnPause();
  silent->UnPause();
  EXPECT_TRUE(playing->isPlaying());
  EXPECT_FALSE(silent->isPlaying());
  // 0.3 s before the pause plus 0.2 s after it.
  Frames(2);
  EXPECT_TRUE(playing->isPlaying());  // 0.5 s of 0.55 s played
  Frames(1);
  EXPECT_FALSE(playing->isPlaying());
}

TEST_F(AudioSourceTest, ApplicationPauseFreezesEverySoundAndKeepsOwnPauses) {
  AudioSource* a = Source("A", 0.55f);
  AudioSource* b = Source("B", 0.55f);
  a->Play();
  b->Play();
  // B is paused before a frame has run. The app's pause and resume must not clear that state.
  b->Pause();
  Frames(3);
  engine.NotifyApplicationPause(true);
  Frames(10);
  // Under the app's pause a source still reports that it is playing, unlike under its own Pause.
  // The ten frames add nothing to its 0.3 s.
  EXPECT_TRUE(a->isPlaying());
  engine.NotifyApplicationPause(false);
  EXPECT_TRUE(b->isPaused());  // its own pause outlives the app's
  // A goes from 0.3 s to 0.5 s here, and one more frame takes it past 0.55 s.
  Frames(2);
  EXPECT_TRUE(a->isPlaying());
  Frames(1);
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(AudioSourceTest, GameTimeDrivesTheNullClock) {
  AudioSource* s = Source("S", 0.25f);
  s->Play();
  engine.SetTimeScale(0);
  // One second of frames at time scale 0 moves the 0.25 s clip not at all. After the scale returns
  // to 1, three frames give 0.3 s and end it.
  Frames(10);
  EXPECT_TRUE(s->isPlaying());
  engine.SetTimeScale(1);
  Frames(3);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, DisablingStopsAndAClipChangeStops) {
  AudioSource* s = Source("S", 1);
  s->Play();
  s->SetEnabled(false);
  // Enabling again does not bring the sound back: disabling stops it and keeps no position to
  // resume.
  s->SetEnabled(true);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  s->SetClip(std::make_shared<AudioClip>("Other", 1.f));
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  // Deactivating the object has to stop the sound just as disabling the component does, and must
  // take it off the system's playing list.
  s->gameObject().SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(audio().PlayingObjectNames().empty());
}

// A clip from a WAV file in a scratch assets folder, set from scene data.
class AudioFiles : public ::testing::Test {
 protected:
  static void WriteWav(const fs::path& p, int rate, int samples) {
    std::ofstream f(p, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes for each mono sample: 2000 samples make 4000 bytes, and at 8000 samples a second
    // they last 0.25 s.
    const uint32_t bytes = static_cast<uint32_t>(samples) * 2;
    f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1);
    u32(static_cast<uint32_t>(rate)), u32(static_cast<uint32_t>(rate) * 2), u16(2), u16(16);
    f.write("data", 4), u32(bytes);
    for (int i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i % 50) * 200));
  }
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vigil-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sounds");
    std::ofstream(dir / "project.json") << "{}";
    WriteWav(dir / "sounds" / "beep.wav", 8000, 2000);  // 0.25 s
    // Too short and without a RIFF header, so loading it must fail. The scene still has to load,
    // with no clip on that source and the file named in the log.
    std::ofstream(dir / "sounds" / "junk.wav") << "not a wav";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(AudioFiles, SceneSourceLoadsItsWavAndPlaysOnAwake) {
  Log::ClearRing();
  // Made inside the test, after SetUp has written the files. It is destroyed when the test body
  // ends, before TearDown deletes them.
  TestEngine engine(dir.string());
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects": [
    {"name": "Beeper", "components": [{"type": "AudioSource", "clip": "sounds/beep.wav", "playOnAwake": true, "volume": 0.5}]},
    {"name": "Broken", "components": [{"type": "AudioSource", "clip": "sounds/junk.wav"}]},
    {"name": "Twin", "components": [{"type": "AudioSource", "clip": "sounds/beep.wav"}]}]})",
                                       "t"));
  auto* beeper = engine.Find("Beeper")->GetComponent<AudioSource>();
  ASSERT_NE(beeper->clip(), nullptr);
  EXPECT_NEAR(beeper->clip()->length(), 0.25f, 1e-4);
  // Comparing the pointers shows that both sources share one loaded clip, not two equal copies.
  EXPECT_EQ(beeper->clip(), engine.Find("Twin")->GetComponent<AudioSource>()->clip());  // cached
  EXPECT_FLOAT_EQ(beeper->volume(), 0.5f);
  // No frame has run yet, so playOnAwake takes effect during the load itself.
  EXPECT_TRUE(beeper->isPlaying());
  EXPECT_EQ(engine.Find("Broken")->GetComponent<AudioSource>()->clip(), nullptr);
  EXPECT_TRUE(Log::Contains("junk.wav"));
  engine.Find("Broken")->GetComponent<AudioSource>()->Play();  // no clip: nothing, no crash
  engine.Frame(0.1f);
  engine.Frame(0.1f);
  // 0.2 s of 0.25 s have played. The next frame reaches 0.3 s and ends the clip.
  EXPECT_TRUE(beeper->isPlaying());
  engine.Frame(0.1f);
  EXPECT_FALSE(beeper->isPlaying());
}

}  // namespace
}  // namespace vigil::test

namespace vigil::test {
namespace {

// The build writes the synthesised sounds into its own generated assets, where the game finds
// them by plain asset paths ("gen/sounds/Punch1.wav").
TEST(GeneratedSounds, LoadByTheirAssetPaths) {
  TestEngine engine(VIGIL_ASSETS_DIR);
  auto& audio = engine.System<AudioSystem>();
  for (const char* path : {"gen/sounds/Click.wav", "gen/sounds/Punch1.wav", "gen/music/Game.wav"}) {
    auto clip = audio.LoadClip(path);
    // Fatal, because the next line dereferences the clip.
    ASSERT_NE(clip, nullptr) << path;
    EXPECT_GT(clip->length(), 0.02f) << path;
  }
  EXPECT_NEAR(audio.LoadClip("gen/music/MainMenu.wav")->length(), 32, 0.01);
}

}  // namespace
}  // namespace vigil::test
