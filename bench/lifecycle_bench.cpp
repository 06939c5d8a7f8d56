// How long the app takes, once the system says it goes to the background, until the stored
// progress is durable: the game scene in an offscreen window on a real store file; a stretch of
// play with a burst of progress writes (as a mission's end makes), then SDL_APP_WILLENTERBACKGROUND
// pushed into SDL's queue and the window's event pump timed until it returns (the pause panel
// opens, the store retries refused writes and runs its full checkpoint with fsync). Rounds
// alternate background and foreground. Prints the median and the worst against the goal
// (durable within 100 ms; Android gives an app a few seconds after onPause, but a process may
// be killed soon after). Then idle screens, each for 10 s in the app's own loop and pacing
// (Window::Present): the menu, the pause panel over the game and the new-missions window
// (which stops game time): frames drawn a second and the process's CPU time over those 10 s
// (the GL driver's threads included) against the goals (at most 10 frames a second and 10 %
// of one core). Times are never asserted.
#include <SDL2/SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/interface/LocalizationManager.h"
#include "platform/Systems.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/window/Window.h"

using namespace vigil;

namespace {

constexpr int kRounds = 15;
constexpr int kWritesPerRound = 40;  // a result panel's stats, counters and mission keys, and more
constexpr double kGoalMs = 100;
constexpr double kIdleSeconds = 10;
constexpr double kIdleFpsGoal = 10;
constexpr double kIdleCpuGoal = 10;  // % of one core

void Push(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One idle screen: `scene` loaded in an offscreen window with the app's pacing (60 a second,
// 10 while idle), `prepare` run (frames not drawn) to reach the screen, then kIdleSeconds of
// the app's loop: frames drawn a second and the process's CPU over that time.
template <class Prepare>
void MeasureIdle(const char* what, const char* scene, bool freshPlayer, Prepare prepare) {
  auto store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  if (!freshPlayer) Prefs::SetInt("CurQuest", 2);
  Random::Seed(7);
  double fps = 0, cpu = 0;
  int loops = 0;
  {
    auto engine = std::make_unique<Engine>(VIGIL_ASSETS_DIR, VIGIL_GENERATED_ASSETS_DIR);
    AddSystems(*engine);
    WindowOptions o;
    o.offscreen = true;
    o.vsync = false;  // the app's own pacing: fpsCap 60, idleFps 10
    std::string err;
    auto window = Window::Create(*engine, o, err);
    if (!window || !engine->LoadSceneNow(scene)) {
      std::fprintf(stderr, "lifecycle_bench: cannot open the %s scene %s\n", scene, err.c_str());
      std::exit(1);
    }
    window->renderer().SetDrawing(false);
    auto frame = [&] {
      Input::BeginFrame();
      window->PumpEvents();
      engine->Frame(1.f / 60);
    };
    prepare(*engine, frame);
    window->renderer().SetDrawing(true);
    using Clock = std::chrono::steady_clock;
    int drawn = 0;
    const double c0 = ProcessCpuSeconds();
    const auto t0 = Clock::now();
    auto last = t0;
    for (;;) {
      const auto now = Clock::now();
      const double elapsed = std::chrono::duration<double>(now - t0).count();
      if (elapsed >= kIdleSeconds) break;
      Input::BeginFrame();
      window->PumpEvents();
      engine->Frame(static_cast<float>(std::chrono::duration<double>(now - last).count()));
      last = now;
      window->Present();
      drawn += window->renderer().drewFrame() ? 1 : 0;
      ++loops;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    cpu = 100 * (ProcessCpuSeconds() - c0) / wall;
    fps = drawn / wall;
    window.reset();
    engine.reset();
  }
  Prefs::SetStore(nullptr);
  std::printf(
      "idle %-28s %5.1f frames drawn a second (goal <= %.0f): %s; %5.1f%% of a core (goal <= "
      "%.0f%%): %s; %d loops\n",
      what, fps, kIdleFpsGoal, fps <= kIdleFpsGoal ? "met" : "MISSED", cpu, kIdleCpuGoal,
      cpu <= kIdleCpuGoal ? "met" : "MISSED", loops);
}

void PrintIdleFigures() {
  MeasureIdle("menu", "menu", false, [](Engine&, auto& frame) {
    for (int i = 0; i < 60; ++i) frame();
  });
  MeasureIdle("pause panel over the game", "game", false, [](Engine&, auto& frame) {
    for (int i = 0; i < 120; ++i) frame();
    Push(SDL_APP_WILLENTERBACKGROUND);  // opens the pause panel, which stays on return
    frame();
    Push(SDL_APP_DIDENTERFOREGROUND);
    for (int i = 0; i < 10; ++i) frame();
  });
  MeasureIdle("new-missions window", "game", true, [](Engine& e, auto& frame) {
    // A new player's notice opens some seconds in and stops game time.
    for (int i = 0; i < 60 * 30 && e.timeScale() > 0; ++i) frame();
    if (e.timeScale() > 0) std::printf("(the new-missions window did not open)\n");
  });
}

}  // namespace

int main() {
  Log::SetEchoInfo(false);
  RegisterAllTypes();
  std::vector<std::string> textErrors;  // the game's texts, as the app loads them
  LocalizationManager::Load(Assets(VIGIL_ASSETS_DIR), textErrors);
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("vigil-lifecycle-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<double> ms;
  {
    auto store = PrefStore::Open((dir / "prefs.sqlite").string());
    Prefs::SetStore(store.get());
    Prefs::SetInt("CurQuest", 2);  // free roaming: no mission window stops the play
    Random::Seed(7);
    auto engine = std::make_unique<Engine>(VIGIL_ASSETS_DIR, VIGIL_GENERATED_ASSETS_DIR);
    AttachCheckpointOnPause(*engine, *store);
    AddSystems(*engine);
    WindowOptions o;
    o.offscreen = true;
    o.vsync = false;
    o.fpsCap = 0;
    std::string err;
    auto window = Window::Create(*engine, o, err);
    if (!window || !engine->LoadSceneNow("game")) {
      std::fprintf(stderr, "lifecycle_bench: cannot open the game scene %s\n", err.c_str());
      return 1;
    }
    window->renderer().SetDrawing(false);
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        Input::BeginFrame();
        window->PumpEvents();
        engine->Frame(1.f / 60);
      }
    };
    frames(120);
    for (int round = 0; round < kRounds; ++round) {
      Input::SetAxes(Input::AxisSource::Script, 0, round % 2 ? 1.f : -1.f);
      frames(60);
      for (int i = 0; i < kWritesPerRound; ++i) Prefs::SetInt("Money", round * 1000 + i);
      Push(SDL_APP_WILLENTERBACKGROUND);
      const auto t0 = std::chrono::steady_clock::now();
      window->PumpEvents();
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      Push(SDL_APP_DIDENTERFOREGROUND);
      window->PumpEvents();
    }
    window.reset();
    DetachCheckpointOnPause(*engine, *store);
    engine.reset();
    Prefs::SetStore(nullptr);
  }
  fs::remove_all(dir);
  std::printf("each round, ms:");
  for (double m : ms) std::printf(" %.1f", m);
  std::printf("\n");
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2], worst = ms.back();
  std::printf(
      "background notice to durable progress (%d rounds, %d writes before each): median %.1f ms, "
      "worst %.1f ms (goal <= %.0f ms: %s)\n",
      kRounds, kWritesPerRound, median, worst, kGoalMs, worst <= kGoalMs ? "met" : "MISSED");
  PrintIdleFigures();
}
