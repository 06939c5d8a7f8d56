// The reactive test player (ReactivePlayer) plays the real game scene from a new player's store,
// headless at a phone's screen sizes, through the UI's pointer path, for several seeds. Each
// case says what he sets out to do and what counts as done; a lost run prints what he did and
// how the hero's health went.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "game/hero/PlayerControl.h"
#include "game/hero/PlayerStats.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/Window.h"
#include "play/PlayerInput.h"
#include "play/ReactivePlayer.h"
#include "play/Screen.h"
#include "support/TestEngine.h"

namespace vigil::play {
namespace {

enum class Outcome { Won, HeroDied, OutOfTime };

struct Case {
  const char* name;
  Goal goal;
  bool blocks;
  int curQuest;    // the store's "CurQuest" (0: a new player)
  double seconds;  // real seconds he is given
};

struct Size {
  int width, height;
};

// The street cases start with no mission on offer, so that the start marker up the street does
// not turn the walk into mission 1; the hero is a new player's all the same (level 1, full
// health, no armor).
constexpr int kNoMissionLeft = 2;

const Case kCases[] = {
    // Stands at the start, closes what opens, does nothing else: he must still be standing.
    {"stand_still", Goal::Idle, true, 0, 75},
    {"street_fight", Goal::StreetFight, true, kNoMissionLeft, 120},
    {"street_fight_never_blocks", Goal::StreetFight, false, kNoMissionLeft, 120},
    {"mission1", Goal::Missions, true, 0, 300},
    {"mission2", Goal::Missions, true, 1, 300},
};
const Size kSizes[] = {{1280, 720}, {2400, 1080}};
const uint64_t kSeeds[] = {1, 2, 3};

bool Done(const Case& c) {
  switch (c.goal) {
    case Goal::Idle:
      return false;
    case Goal::StreetFight:
      return PlayerStats::EnemiesKilled() >= 1;
    case Goal::Missions:
      return Prefs::GetInt("CurQuest", 0) > c.curQuest;
  }
  return false;
}

struct RunResult {
  Outcome outcome = Outcome::OutOfTime;
  double seconds = 0;
  std::string health;  // "t:health/armor" every second
  std::vector<std::string> diary;
};

// `fingers`: the player's hands are SDL finger events through an offscreen window (frames not
// drawn), not the UI's pointer calls.
RunResult Play(const Case& c, const Size& size, uint64_t seed, bool fingers = false) {
  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  if (c.curQuest) Prefs::SetInt("CurQuest", c.curQuest);
  Random::Seed(seed);
  Device::ForceOffline(true);
  Input::Reset();
  SystemSettings settings;
  settings.screenWidth = size.width;
  settings.screenHeight = size.height;
  RunResult run;
  {
    std::optional<test::TestEngine> engine;
    engine.emplace(VIGIL_ASSETS_DIR, settings);
    std::unique_ptr<Window> window;
    if (fingers) {
      // SDL's video and GL library stay loaded for the test run (as the render tests keep them),
      // so Mesa is not unloaded between windows.
      static const bool videoHeld = [] {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
      }();
      (void)videoHeld;
      WindowOptions o;
      o.width = size.width;
      o.height = size.height;
      o.offscreen = true;
      o.vsync = false;
      o.fpsCap = 0;
      std::string err;
      window = Window::Create(*engine, o, err);
      EXPECT_TRUE(window) << err;
      if (!window) return run;
      window->renderer().SetDrawing(false);
    }
    EXPECT_TRUE(engine->LoadSceneNow("game"));
    UiSystem& ui = engine->System<UiSystem>();
    UiPointerInput pointers(ui);
    std::optional<SdlFingerInput> sdlFingers;
    if (window) sdlFingers.emplace(*window, ui);
    PlayerInput& hands = sdlFingers ? static_cast<PlayerInput&>(*sdlFingers) : pointers;
    PlayerStyle style;
    style.seed = seed;
    style.blocks = c.blocks;
    ReactivePlayer player(hands, style, c.goal);
    const double frame = 1.0 / 60;
    int lastSecond = -1;
    std::ostringstream health;
    for (int i = 0; i * frame < c.seconds; ++i) {
      const double now = i * frame;
      Input::BeginFrame();
      if (window) window->PumpEvents();
      const Screen screen = LookAtScreen(ui);
      player.Step(screen, now);
      engine->Frame(static_cast<float>(frame));
      if (static_cast<int>(now) != lastSecond) {
        lastSecond = static_cast<int>(now);
        health << lastSecond << ":" << PlayerStats::CurrentHealth() << "/"
               << PlayerStats::CurrentArmor();
        // The opponent's bar, as drawn, while a fight shows it.
        if (const float f = screen.Fill("EnemyHealthBarFill"); f >= 0)
          health << "|" << static_cast<int>(f * 100 + 0.5f) << "%";
        health << " ";
      }
      run.seconds = now;
      if (PlayerControl::Instance && PlayerControl::Instance->IsDead()) {
        run.outcome = Outcome::HeroDied;
        break;
      }
      if (Done(c)) {
        run.outcome = Outcome::Won;
        break;
      }
    }
    if (c.goal == Goal::Idle && run.outcome == Outcome::OutOfTime) run.outcome = Outcome::Won;
    run.health = health.str();
    run.diary = player.diary();
    window.reset();
  }
  Device::ForceOffline(false);
  Input::Reset();
  Prefs::SetStore(nullptr);
  return run;
}

struct Param {
  Case c;
  Size size;
  uint64_t seed;
};

// How gtest names a case's parameter in its listing (CTest's case names).
void PrintTo(const Param& p, std::ostream* os) {
  *os << p.c.name << " at " << p.size.width << "x" << p.size.height << ", seed " << p.seed;
}

std::vector<Param> AllParams() {
  std::vector<Param> out;
  for (const Case& c : kCases)
    for (const Size& s : kSizes)
      for (uint64_t seed : kSeeds) out.push_back({c, s, seed});
  return out;
}

class ReactivePlayerWins : public testing::TestWithParam<Param> {};

TEST_P(ReactivePlayerWins, FromANewPlayersStore) {
  const Param& p = GetParam();
  const RunResult run = Play(p.c, p.size, p.seed);
  std::string diary;
  for (const std::string& line : run.diary) diary += "  " + line + "\n";
  const char* how = run.outcome == Outcome::Won        ? "won"
                    : run.outcome == Outcome::HeroDied ? "the hero died"
                                                       : "out of time";
  if (std::getenv("VIGIL_PLAY_VERBOSE") || run.outcome != Outcome::Won)
    std::printf("%s %dx%d seed %llu: %s after %.1f s\nhealth: %s\n%s", p.c.name, p.size.width,
                p.size.height, static_cast<unsigned long long>(p.seed), how, run.seconds,
                run.health.c_str(), diary.c_str());
  EXPECT_EQ(run.outcome, Outcome::Won) << how << " after " << run.seconds << " s";
}

// The same player with a phone's fingers: SDL finger events through an offscreen window, mission 1
// at both screen sizes.
class ReactivePlayerFingers : public testing::TestWithParam<Size> {};

TEST_P(ReactivePlayerFingers, WinMissionOneThroughTheWindow) {
  const Case& mission1 = kCases[3];
  const RunResult run = Play(mission1, GetParam(), 1, true);
  std::string diary;
  for (const std::string& line : run.diary) diary += "  " + line + "\n";
  if (run.outcome != Outcome::Won) std::printf("health: %s\n%s", run.health.c_str(), diary.c_str());
  EXPECT_EQ(run.outcome, Outcome::Won) << "after " << run.seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReactivePlayerFingers, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<Size>& param) {
                           return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(Cases, ReactivePlayerWins, testing::ValuesIn(AllParams()),
                         [](const testing::TestParamInfo<Param>& param) {
                           return std::string(param.param.c.name) + "_" +
                                  std::to_string(param.param.size.width) + "x" +
                                  std::to_string(param.param.size.height) + "_seed" +
                                  std::to_string(param.param.seed);
                         });

}  // namespace
}  // namespace vigil::play
