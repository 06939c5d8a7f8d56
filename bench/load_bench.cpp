// Start-up and headless play of the game scene, each run in a fresh process as a player's start
// would be: the time from process start to the end of the first frame with the navigation mesh
// ready, the longest frame after it against the median frame, and how many times faster than
// real time 60 s of game from the start spot play headless. Runs with the build's navigation
// bake and without it (the mesh built at load on every core). Prints medians of the runs beside
// the goals, then the played frames by section from one more run. Frames are timed by the
// thread's CPU time, with the wall clock's ratio beside it. Then the same start with a window
// (SDL's offscreen driver): its first drawn game frame against the headless start, and the
// resident memory of both. Never fails on a time.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/interface/LocalizationManager.h"
#include "platform/Systems.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Profiler.h"
#include "platform/input/Input.h"
#include "platform/nav/Navigation.h"
#include "platform/prefs/Prefs.h"
#include "platform/window/Window.h"

extern char** environ;

using namespace vigil;

namespace {

constexpr int kRuns = 5;
constexpr double kPlaySeconds = 60;
constexpr int kMissionsDone = 2;  // "CurQuest" once both missions are won
constexpr float kFrame = 1.f / 60.f;
constexpr double kGoalReadySeconds = 0.5;
constexpr double kGoalWorstRatio = 3;       // longest frame after the first against the median
constexpr double kGoalPlaySpeed = 40;       // times real time
constexpr double kGoalWindowedRatio = 1.5;  // windowed first frame against the headless one

using Clock = std::chrono::steady_clock;

// CPU time of this thread, ms. Frames are timed by it: on a machine busy with other work the
// wall clock also counts the moments the scheduler gave the core to someone else, which say
// nothing of the frame (the wall clock's ratio is printed beside it).
double ThreadMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Resident memory of this process, MB (VmRSS).
double ResidentMb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "VmRSS: %lf kB", &kb) == 1) break;
  }
  std::fclose(f);
  return kb / 1024;
}

// The windowed child: the same start with a window (SDL's offscreen driver, so any machine
// draws; Mesa's llvmpipe here) and its renderer; the time from process start to the end of the
// first game frame drawn and shown with the navigation mesh ready, and the resident memory
// after a few drawn frames.
int WindowChild(int64_t startNs) {
  const auto start = Clock::time_point(Clock::duration(startNs));
  Log::SetEchoInfo(false);
  RegisterAllTypes();
  std::vector<std::string> textErrors;  // the game's texts, as the app loads them
  LocalizationManager::Load(Assets(VIGIL_ASSETS_DIR), textErrors);
  auto store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  Prefs::SetInt("CurQuest", kMissionsDone);
  double ready = -1, rss = 0, windowAt = 0, loadedAt = 0;
  {
    Engine engine(VIGIL_ASSETS_DIR, VIGIL_GENERATED_ASSETS_DIR);
    AdsSdk::Settings ads;
    ads.instant = true;
    SystemSettings systems;
    systems.ads = ads;
    AddSystems(engine, systems);
    WindowOptions o;
    o.offscreen = true;
    o.vsync = false;
    o.fpsCap = 0;
    std::string err;
    auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    // As the game does: the scene loads while the window and its GL context open.
    bool loaded = false;
    auto load = [&] {
      loaded = engine.LoadSceneNow("game");
      loadedAt = since();
    };
    auto window = Window::Create(engine, o, err, load);
    windowAt = since();
    if (!window || !loaded) return 1;
    for (int i = 0; i < 30; ++i) {
      Input::BeginFrame();
      window->PumpEvents();
      engine.Frame(kFrame);
      window->Present();
      Navigation* nav = engine.GetSystem<Navigation>();
      if (ready < 0 && nav && nav->hasMesh()) ready = since();
    }
    rss = ResidentMb();
    window.reset();
  }
  Prefs::SetStore(nullptr);
  std::printf("window %.6f %.2f %.6f %.6f\n", ready, rss, windowAt, loadedAt);
  return 0;
}

struct RunFigures {
  double ready = 0;       // s from process start to the end of the first frame with the mesh
  double worstRatio = 0;  // longest frame after the first ready one / median frame (CPU time)
  double worstMs = 0, medianMs = 0;
  double playSpeed = 0;  // game seconds per wall second over the played frames
  int bakeLoads = 0, builds = 0;
  double wallRatio = 0;   // worstRatio by the wall clock
  double residentMb = 0;  // at the end of the run
};

// The child: the game's headless start-up (same systems as the game's own headless run),
// then 60 s of game from the start spot. Prints one line of figures.
int Child(int64_t startNs, bool useBake, bool profile) {
  const auto start = Clock::time_point(Clock::duration(startNs));
  Log::SetEchoInfo(false);
  RegisterAllTypes();
  std::vector<std::string> textErrors;  // the game's texts, as the app loads them
  LocalizationManager::Load(Assets(VIGIL_ASSETS_DIR), textErrors);
  auto store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  // Free roaming: every mission won, so the new-missions window does not stop time ten
  // seconds in (a minute of stopped frames would make the median frame meaningless).
  Prefs::SetInt("CurQuest", kMissionsDone);
  RunFigures f;
  {
    Engine engine(VIGIL_ASSETS_DIR, VIGIL_GENERATED_ASSETS_DIR);
    AdsSdk::Settings ads;
    ads.instant = true;
    SystemSettings systems;
    systems.ads = ads;
    AddSystems(engine, systems);
    if (!useBake) engine.System<Navigation>().SetReadBakes(false);
    if (!engine.LoadSceneNow("game")) return 1;
    const int frames = static_cast<int>(kPlaySeconds * 60);
    std::vector<double> ms, wallMs;
    ms.reserve(static_cast<size_t>(frames));
    wallMs.reserve(static_cast<size_t>(frames));
    bool ready = false;
    // The profiled run also keeps the sections of its longest frame, to say what it was.
    std::vector<Profiler::Entry> before, worst;
    int worstFrame = -1;
    const auto playStart = Clock::now();
    for (int i = 0; i < frames; ++i) {
      if (profile && ready) before = Profiler::Totals();
      const double c0 = ThreadMs();
      const auto t0 = Clock::now();
      engine.Frame(kFrame);
      const auto t1 = Clock::now();
      const double cpu = ThreadMs() - c0;
      if (ready) {
        ms.push_back(cpu);
        wallMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (profile && (worstFrame < 0 || ms.back() > ms[static_cast<size_t>(worstFrame)])) {
          worstFrame = static_cast<int>(ms.size() - 1);
          worst = Profiler::Totals();
          for (size_t k = 0; k < worst.size() && k < before.size(); ++k)
            worst[k].seconds -= before[k].seconds;
        }
      } else if (Navigation* nav = engine.GetSystem<Navigation>(); nav && nav->hasMesh()) {
        ready = true;
        if (profile) {
          Profiler::Reset();
          Profiler::SetEnabled(true);
        }
        f.ready = std::chrono::duration<double>(t1 - start).count();
        f.bakeLoads = nav->bakeLoads();
        f.builds = nav->buildCount();
      }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - playStart).count();
    Profiler::SetEnabled(false);
    if (profile) {
      for (const Profiler::Entry& e : Profiler::Totals()) {
        if (!e.counter)
          std::printf("section %.4f %.4f %llu %s\n",
                      e.seconds * 1000 / static_cast<double>(ms.size()),
                      e.calls ? e.seconds * 1000 / static_cast<double>(e.calls) : 0.0,
                      static_cast<unsigned long long>(e.calls), e.name.c_str());
      }
      if (worstFrame >= 0) {
        std::printf("worst %d %.3f", worstFrame + 1, ms[static_cast<size_t>(worstFrame)]);
        for (const Profiler::Entry& e : worst) {
          if (!e.counter && e.seconds * 1000 >= 0.05)
            std::printf(", %s %.2f", e.name.c_str(), e.seconds * 1000);
        }
        std::printf("\n");
      }
    }
    f.playSpeed = kPlaySeconds / wall;
    f.medianMs = Median(ms);
    f.worstMs = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    f.worstRatio = f.medianMs > 0 ? f.worstMs / f.medianMs : 0;
    const double wallMedian = Median(wallMs);
    f.wallRatio = wallMedian > 0 ? *std::max_element(wallMs.begin(), wallMs.end()) / wallMedian : 0;
    if (!ready) f.ready = -1;
  }
  f.residentMb = ResidentMb();
  Prefs::SetStore(nullptr);
  std::printf("figures %.6f %.4f %.4f %.4f %.3f %d %d %.4f %.2f\n", f.ready, f.worstRatio,
              f.worstMs, f.medianMs, f.playSpeed, f.bakeLoads, f.builds, f.wallRatio, f.residentMb);
  return 0;
}

// Starts this program again in `mode`, with the wall clock of the start as its second argument
// (the child measures its start from it), and collects what it prints. False when it could not
// be started or did not exit with 0.
bool SpawnChild(const char* mode, std::string& out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string startArg =
      std::to_string(static_cast<long long>(Clock::now().time_since_epoch().count()));
  std::string modeArg = mode;
  char exe[] = "/proc/self/exe";
  char* argv[] = {exe, modeArg.data(), startArg.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RunChild(bool useBake, RunFigures& f, bool profile = false) {
  std::string out;
  const bool ok =
      SpawnChild(profile ? "--child-profile" : useBake ? "--child" : "--child-no-bake", out);
  if (profile) {
    std::printf(
        "  breakdown of the played frames (ms per frame, exclusive; a profiled run of its own;\n"
        "  then how often the section ran and its ms each time):\n");
    for (size_t line = out.find("section "); line != std::string::npos;
         line = out.find("section ", line + 1)) {
      double msPerFrame = 0, msPerCall = 0;
      unsigned long long calls = 0;
      char name[128] = {};
      if (std::sscanf(out.c_str() + line, "section %lf %lf %llu %127[^\n]", &msPerFrame, &msPerCall,
                      &calls, name) == 4) {
        std::printf("    %-22s %8.3f ms %8llu x %7.3f ms\n", name, msPerFrame, calls, msPerCall);
      }
    }
    const size_t w = out.find("worst ");
    int frame = 0;
    double wms = 0;
    int used = 0;
    if (w != std::string::npos &&
        std::sscanf(out.c_str() + w, "worst %d %lf%n", &frame, &wms, &used) == 2) {
      const size_t end = out.find('\n', w);
      std::printf(
          "  its longest frame: %d after the first ready one, %.2f ms (ms by section%s)\n", frame,
          wms,
          out.substr(w + static_cast<size_t>(used), end - w - static_cast<size_t>(used)).c_str());
    }
  }
  const size_t at = out.rfind("figures ");
  if (!ok || at == std::string::npos) return false;
  return std::sscanf(out.c_str() + at, "figures %lf %lf %lf %lf %lf %d %d %lf %lf", &f.ready,
                     &f.worstRatio, &f.worstMs, &f.medianMs, &f.playSpeed, &f.bakeLoads, &f.builds,
                     &f.wallRatio, &f.residentMb) == 9;
}

// A windowed child's (first frame s, resident MB); false when it failed.
bool RunWindowChild(double& ready, double& rss, double& windowAt, double& loadedAt) {
  std::string out;
  const bool ok = SpawnChild("--child-window", out);
  const size_t at = out.rfind("window ");
  return ok && at != std::string::npos &&
         std::sscanf(out.c_str() + at, "window %lf %lf %lf %lf", &ready, &rss, &windowAt,
                     &loadedAt) == 4 &&
         ready >= 0;
}

const char* Verdict(bool ok) { return ok ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && !std::strcmp(argv[1], "--child")) return Child(std::atoll(argv[2]), true, false);
  if (argc == 3 && !std::strcmp(argv[1], "--child-no-bake"))
    return Child(std::atoll(argv[2]), false, false);
  if (argc == 3 && !std::strcmp(argv[1], "--child-window")) return WindowChild(std::atoll(argv[2]));
  if (argc == 3 && !std::strcmp(argv[1], "--child-profile"))
    return Child(std::atoll(argv[2]), true, true);
  std::printf("game scene, headless, fresh process per run, medians of %d runs\n", kRuns);
  std::printf(
      "frame times are the thread's CPU time per frame; 'wall' is the same ratio by the wall "
      "clock\n");
  std::printf("%-22s %10s %12s %10s %10s %12s %12s %s\n", "navigation mesh", "ready s",
              "worst/median", "worst ms", "median ms", "wall", "play speed", "mesh from");
  RunFigures baked{};
  for (bool useBake : {true, false}) {
    std::vector<double> ready, ratio, worst, median, speed, wall, rss;
    RunFigures last{};
    for (int i = 0; i < kRuns; ++i) {
      RunFigures f;
      if (!RunChild(useBake, f) || f.ready < 0) {
        std::printf("run %d %s did not reach a frame with the navigation mesh\n", i + 1,
                    useBake ? "(bake)" : "(built)");
        return 1;
      }
      ready.push_back(f.ready);
      ratio.push_back(f.worstRatio);
      worst.push_back(f.worstMs);
      median.push_back(f.medianMs);
      speed.push_back(f.playSpeed);
      wall.push_back(f.wallRatio);
      rss.push_back(f.residentMb);
      last = f;
    }
    RunFigures m{Median(ready),  Median(ratio), Median(worst), Median(median), Median(speed),
                 last.bakeLoads, last.builds,   Median(wall),  Median(rss)};
    std::printf("%-22s %10.3f %11.2fx %10.2f %10.3f %11.2fx %11.1fx %s\n",
                useBake ? "bake of the build" : "built at load", m.ready, m.worstRatio, m.worstMs,
                m.medianMs, m.wallRatio, m.playSpeed,
                last.bakeLoads > 0 ? "bake file" : (last.builds > 0 ? "Recast build" : "?"));
    if (useBake) baked = m;
  }
  std::printf("goal: process start to first frame with the navigation mesh %.3f s <= %.1f s: %s\n",
              baked.ready, kGoalReadySeconds, Verdict(baked.ready <= kGoalReadySeconds));
  std::printf("goal: longest later frame / median %.2fx <= %.0fx: %s\n", baked.worstRatio,
              kGoalWorstRatio, Verdict(baked.worstRatio <= kGoalWorstRatio));
  std::printf("goal: %.0f s of headless play from the start spot at %.1fx real time >= %.0fx: %s\n",
              kPlaySeconds, baked.playSpeed, kGoalPlaySpeed,
              Verdict(baked.playSpeed >= kGoalPlaySpeed));
  if (baked.bakeLoads == 0)
    std::printf("note: the bake was not taken (missing or stale); see the game's log\n");
  {
    std::vector<double> ready, rss, windows, loads;
    for (int i = 0; i < kRuns; ++i) {
      double r = 0, m = 0, w = 0, l = 0;
      if (!RunWindowChild(r, m, w, l)) {
        std::printf(
            "windowed run %d did not draw a game frame (no GL ES 3 through SDL's offscreen "
            "driver?)\n",
            i + 1);
        break;
      }
      ready.push_back(r);
      rss.push_back(m);
      windows.push_back(w);
      loads.push_back(l);
    }
    if (!ready.empty()) {
      const double r = Median(ready), limit = baked.ready * kGoalWindowedRatio;
      std::printf(
          "windowed (offscreen GL), medians of %zu runs: first game frame drawn %.3f s, resident "
          "memory %.1f MB (headless %.1f MB)\n",
          ready.size(), r, Median(rss), baked.residentMb);
      std::printf(
          "  (the scene loaded at %.3f s while the window and its GL context opened; both ready at "
          "%.3f s)\n",
          Median(loads), Median(windows));
      std::printf(
          "goal: windowed first game frame %.3f s <= %.1fx the headless %.3f s = %.3f s: %s\n", r,
          kGoalWindowedRatio, baked.ready, limit, Verdict(r <= limit));
    }
  }
  RunFigures profiled;
  RunChild(true, profiled, true);
  return 0;
}
