// A run in a real window (SDL's offscreen driver, not headless) with keys, a mouse drag, a
// resize and a minimise pushed into SDL's own queue, so that they take the window's whole way
// to the game, replays headless to the same state to its end. A record whose input was changed
// drifts, and the replay names the frame and the category; a check script runs on the state
// the recording ended in.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/App.h"
#include "app/LaunchOptions.h"

namespace vigil::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void Write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

void PushKey(SDL_Scancode sc, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

void PushFinger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = 5;
  e.tfinger.x = x;
  e.tfinger.y = y;
  SDL_PushEvent(&e);
}

void PushWindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());  // news of this window
  SDL_PushEvent(&e);
}

// What a player does in the first hundred frames, by frame: drags the view with a finger, walks,
// turns, drags the view with the mouse,
// resizes the window, minimises it for a few passes of the loop, leaves it and comes back, then
// closes it.
struct Player {
  uint64_t asleepPasses = 0;
  void operator()(uint64_t frame) {
    switch (frame) {
      case 3:
        PushKey(SDL_SCANCODE_W, true);
        break;
      case 20:
        PushFinger(SDL_FINGERDOWN, 0.75f, 0.4f);
        break;
      case 21:
        PushFinger(SDL_FINGERMOTION, 0.8f, 0.42f);
        break;
      case 22:
        PushFinger(SDL_FINGERUP, 0.8f, 0.42f);
        break;
      case 40:
        PushKey(SDL_SCANCODE_W, false);
        PushKey(SDL_SCANCODE_D, true);
        break;
      case 55:
        PushKey(SDL_SCANCODE_D, false);
        break;
      case 60:
        PushMouse(SDL_MOUSEBUTTONDOWN, 900, 300);
        break;
      case 71:
        PushMouse(SDL_MOUSEBUTTONUP, 900 + 15 * 10, 300);
        break;
      case 80:
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 960, 600);
        break;
      case 85:
        // Called once a pass: the loop runs no frame while minimised.
        if (asleepPasses == 0) PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        if (++asleepPasses == 3) PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        break;
      case 90:
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        break;
      case 93:
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        break;
      case 100: {
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
        break;
      }
      default:
        if (frame > 60 && frame < 71)
          PushMouse(SDL_MOUSEMOTION, 900 + 15 * static_cast<int>(frame - 60), 300);
    }
  }
};

class RecordReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device-less audio driver: ALSA's configuration, read when a device opens, stays
    // allocated to the end of the process.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL's video and GL library stay loaded for the whole test run, so Mesa's driver is not
    // unloaded between windows (and the leak checker can still name it at exit).
    static const bool videoHeld = [] {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    }();
    (void)videoHeld;
    dir = fs::temp_directory_path() / ("vigil_record_replay_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    hooks.generatedAssets = VIGIL_GENERATED_ASSETS_DIR;
  }
  void TearDown() override {
    ::unsetenv("SDL_AUDIODRIVER");
    fs::remove_all(dir);
  }

  // Exit status and what the run wrote to stderr.
  int Run(const std::vector<std::string>& args, std::string* err = nullptr,
          const AppHooks* with = nullptr) {
    std::vector<std::string> all = {"--assets", VIGIL_ASSETS_DIR};
    all.insert(all.end(), args.begin(), args.end());
    LaunchOptions o;
    std::string parseErr;
    EXPECT_TRUE(ParseLaunchOptions(all, o, parseErr)) << parseErr;
    ::testing::internal::CaptureStderr();
    const int status = RunApp(o, "vigil", with ? *with : hooks);
    const std::string text = ::testing::internal::GetCapturedStderr();
    if (err) *err = text;
    return status;
  }

  int Replay(const fs::path& rec, std::string* err, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--headless", "--replay", rec.string()};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args, err);
  }

  fs::path dir;
  AppHooks hooks;
};

TEST_F(RecordReplay, AWindowedRunReplaysHeadlessToTheEndAndAChangedInputDrifts) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const fs::path rec = dir / "run.rec";
  Player player;
  AppHooks driven = hooks;
  driven.beforeEvents = [&player](uint64_t frame) { player(frame); };
  std::string err;
  ASSERT_EQ(
      Run({"--scene", "game", "--record", rec.string(), "--prefs", (dir / "prefs.sqlite").string()},
          &err, &driven),
      0)
      << err;
  ::unsetenv("SDL_VIDEODRIVER");
  const std::string text = ReadAll(rec);
  // Everything pushed went the window's way into the record.
  for (const char* line :
       {"\nk 26 1 0\n", "\nk 26 0 0\n", "\nk 7 1 0\n", "\nmd 1 900 300\n", "\nmm 915 300\n",
        "\nmu 1 1050 300\n", "\ns 960 600 960 600\n", "\nw minimised\n", "\nz\n", "\nw restored\n",
        "\ntd 0 5 0.75 0.4\n", "\ntu 0 5 0.8 0.42\n", "\nw focus-lost\n", "\nw focus-gained\n",
        "\nq\n", "\nend 100\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("\nz\nz\n"), std::string::npos);  // passes with nothing between: one line

  // It matches to the end; a check script runs at its times, and after "wait end" (or still
  // waiting) on the last frame's state.
  Write(dir / "ok.txt", "wait 0.5\nexpect time < 1\nwait end\nexpect time > 1\n");
  ASSERT_EQ(Replay(rec, &err, {"--script", (dir / "ok.txt").string()}), 0) << err;
  EXPECT_NE(err.find("replay matched the record to its end: 100 frames"), std::string::npos) << err;
  Write(dir / "bad.txt", "wait 1000\nexpect scene == menu\n");
  EXPECT_EQ(Replay(rec, &err, {"--script", (dir / "bad.txt").string()}), 1) << err;
  EXPECT_NE(err.find("bad.txt:2"), std::string::npos) << err;

  // W let go 20 frames later than the player did: the hero walks on, and the replay stops at the
  // first hash after it, naming the transforms.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  auto up = std::find(lines.begin(), lines.end(), "k 26 0 0");
  ASSERT_NE(up, lines.end());
  std::string moved = *up;
  size_t at = static_cast<size_t>(up - lines.begin());
  lines.erase(up);
  int frames = 0;
  size_t to = at;
  for (; to < lines.size() && frames < 20; ++to) frames += lines[to].rfind("f ", 0) == 0;
  lines.insert(lines.begin() + static_cast<long>(to), moved);
  std::string doctored;
  for (const std::string& l : lines) doctored += l + "\n";
  Write(dir / "doctored.rec", doctored);
  EXPECT_EQ(Replay(dir / "doctored.rec", &err), 1) << err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      err, m, std::regex("replay drifted at frame ([0-9]+) .*doctored.rec:[0-9]+\\): (.*)")))
      << err;
  EXPECT_GE(std::stoi(m[1]), 40);
  EXPECT_NE(m[2].str().find("transforms differ"), std::string::npos) << err;
}

TEST_F(RecordReplay, ABadRecordIsRefusedBeforeTheFirstFrame) {
  Write(dir / "bad.rec",
        "vigil-record 1\nbuild x\nseed 1\nflags\nlang en\nonline 0\nads instant\nhashes "
        "prefs\nstart\nk 26 1\n");
  std::string err;
  EXPECT_EQ(Replay(dir / "bad.rec", &err), 2);
  EXPECT_NE(err.find("bad.rec:10: 'k' takes SCANCODE DOWN MODS"), std::string::npos) << err;
  EXPECT_EQ(Replay(dir / "none.rec", &err), 2);
  EXPECT_NE(err.find("none.rec: cannot open"), std::string::npos) << err;
}

TEST_F(RecordReplay, WindowedRunsKeepTheirLastThreeRecordsBesideTheStore) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const std::string prefs = (dir / "prefs.sqlite").string();
  for (int run = 0; run < 4; ++run)
    ASSERT_EQ(Run({"--scene", "menu", "--seconds", "0.05", "--prefs", prefs}), 0);
  ASSERT_EQ(Run({"--scene", "menu", "--seconds", "0.05", "--prefs", prefs, "--no-record"}), 0);
  ::unsetenv("SDL_VIDEODRIVER");
  int records = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".rec") continue;
    ++records;
    std::string err;
    EXPECT_EQ(Replay(e.path(), &err), 0) << e.path() << ": " << err;
  }
  EXPECT_EQ(records, 3);
}

}  // namespace
}  // namespace vigil::test
