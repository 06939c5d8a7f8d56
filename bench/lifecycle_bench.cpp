// How long the app takes, once the system says it goes to the background, until the stored
// progress is durable: the game scene in an offscreen window on a real store file; a stretch of
// play with a burst of progress writes (as a mission's end makes), then SDL_APP_WILLENTERBACKGROUND
// pushed into SDL's queue and the window's event pump timed until it returns (the pause panel
// opens, the store retries refused writes and runs its full checkpoint with fsync). Rounds
// alternate background and foreground. Prints the median and the worst against the goal
// (durable within 100 ms; Android gives an app a few seconds after onPause, but a process may
// be killed soon after). Times are never asserted.
#include <SDL2/SDL.h>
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

void Push(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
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
}
