#include "app/App.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/Script.h"
#include "app/StateDump.h"
#include "app/TouchScript.h"
#include "game/GameTypes.h"
#include "game/hero/HeroDump.h"
#include "platform/Systems.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/DebugLines.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/Window.h"

namespace vigil {
namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
constexpr int kAsleepWaitMs = 250;  // longest wait for an event while asleep (quit still works)

std::string ProgramDir(const std::string& programPath) {
  // Run through PATH, argv[0] has no folder; SDL knows where the program lies.
  if (char* base = SDL_GetBasePath()) {
    std::string dir = base;
    SDL_free(base);
    return dir;
  }
  return std::filesystem::path(programPath).parent_path().string();
}

std::string FindAssets(const LaunchOptions& o, const std::string& programPath) {
  if (!o.assets.empty()) return o.assets;
  std::error_code ec;
  std::string found = Assets::Locate(ProgramDir(programPath));
  if (found.empty()) found = Assets::Locate(std::filesystem::current_path(ec).string());
  return found;
}

std::string DefaultPrefsPath() {
  std::string dir;
  if (char* p = SDL_GetPrefPath("Vigil", "Vigil")) {
    dir = p;
    SDL_free(p);
  }
  return dir + "prefs.sqlite";
}

ScriptHooks MakeHooks(Engine& engine, Window* window, TouchScript* touch) {
  ScriptHooks h;
  if (touch) {
    h.tap = [touch](const std::string& n, std::string& err) { return touch->Tap(n, err); };
    h.press = [touch](const std::string& n, std::string& err) { return touch->Press(n, err); };
    h.release = [touch](const std::string& n, std::string& err) { return touch->Release(n, err); };
    h.slide = [touch](const std::string& n, float t, std::string& err) {
      return touch->Slide(n, t, err);
    };
    h.stick = [touch](float x, float y, std::string& err) { return touch->Stick(x, y, err); };
    h.look = [touch](float dx, float dy, std::string& err) { return touch->Look(dx, dy, err); };
  } else if (auto* ui = engine.GetSystem<UiSystem>()) {
    h.tap = [ui](const std::string& n, std::string& err) { return ui->TapByName(n, err); };
    h.press = [ui](const std::string& n, std::string& err) { return ui->PressByName(n, err); };
    h.release = [ui](const std::string& n, std::string& err) { return ui->ReleaseByName(n, err); };
    h.slide = [ui](const std::string& n, float t, std::string& err) {
      return ui->SlideByName(n, t, err);
    };
  }
  if (window) {
    h.screenshot = [window](const std::string& file, std::string& err) {
      if (window->Screenshot(file)) return true;
      err = "could not write the screenshot " + file;
      return false;
    };
  }
  if (!touch) {
    h.stick = [](float x, float y, std::string&) {
      Input::SetAxes(Input::AxisSource::Script, x, y);
      return true;
    };
    h.look = [](float dx, float dy, std::string&) {
      Input::AddLook({dx, dy});
      return true;
    };
  }
  h.key = [](const std::string& name, std::string& err) {
    Key k;
    if (!Input::KeyFromName(name, k)) {
      err = "unknown key '" + name + "'";
      return false;
    }
    Input::PressKeyOnce(k);
    return true;
  };
  h.teleport = [](float x, float y, float z, std::string& err) {
    return TeleportHero({x, y, z}, err);
  };
  h.dump = [&engine] { return BuildStateDump(engine); };
  h.lookup = [&engine](const std::string& path) {
    return LookupPath(BuildStateDump(engine, std::string_view(path).substr(0, path.find('.'))),
                      path);
  };
  h.quit = [&engine] { engine.Quit(); };
  return h;
}

}  // namespace

int RunApp(const LaunchOptions& o, const std::string& programPath) {
  std::string assets = FindAssets(o, programPath);
  // The build writes the generated city, characters and sounds beside the program.
  std::string generated = Assets::LocateGenerated(ProgramDir(programPath));
  if (assets.empty()) {
    std::fprintf(stderr, "vigil: cannot find the assets folder; pass --assets DIR\n");
    return 2;
  }
  std::vector<ScriptCommand> commands;
  std::string err;
  if (!o.script.empty() && !LoadScript(o.script, commands, err)) {
    std::fprintf(stderr, "vigil: %s\n", err.c_str());
    return 2;
  }
  // Headless runs draw only when a picture is asked for, through SDL's offscreen driver.
  bool wantsPicture = !o.screenshot.empty();
  for (auto& c : commands) wantsPicture = wantsPicture || c.kind == ScriptCommand::Kind::Screenshot;
  // Fingers need a window whose event queue they pass through.
  bool windowed = !o.headless || wantsPicture || o.touchInput;
  if (o.headless && windowed) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!o.headless && !Window::DisplayAvailable()) {
    std::fputs(Window::NoDisplayMessage(), stderr);
    return 2;
  }

  RegisterAllTypes();
  if (o.seed) Random::Seed(*o.seed);
  Device::OverrideLanguage(o.lang);
  Device::ForceOffline(o.offline);
  Device::ForceOnline(o.online);
  Device::SetEditor(o.editor);

  std::unique_ptr<PrefStore> store =
      PrefStore::Open(o.prefsPath.empty() ? DefaultPrefsPath() : o.prefsPath);
  Prefs::SetStore(store.get());

  int status = 0;
  {
    Engine engine(assets, generated);
    AttachCheckpointOnPause(engine, *store);
    SystemSettings systems;
    systems.audioDevice = !o.headless;
    systems.ads.instant = o.headless;
    systems.ads.lockstep = o.headless;
    systems.screenWidth = o.width;  // the UI's size until a window reports its own
    systems.screenHeight = o.height;
    AddSystems(engine, systems);
    if (o.debugDraw) {
      DebugLines::Get().SetEnabled(true);
      PhysicsWorld::Get().SetDebugDraw(true);
      Navigation::Get().SetDebugDraw(true);
    }
    GraphicsSettings::SetRenderScaleOverride(o.renderScale);
    std::unique_ptr<Window> window;
    if (windowed) {
      WindowOptions wo;
      wo.offscreen = o.headless;
      wo.width = o.width;
      wo.height = o.height;
      wo.fpsCap = o.headless ? 0 : 60;
      wo.vsync = !o.headless;
      // A script's waits count frames of real time: it keeps the usual pace while idle.
      if (!o.script.empty()) wo.idleFps = 0;
      window = Window::Create(engine, wo, err);
      if (!window) {
        std::fprintf(stderr, "vigil: no window: %s\n", err.c_str());
        DetachCheckpointOnPause(engine, *store);
        Prefs::SetStore(nullptr);
        return 2;
      }
    }
    if (!engine.LoadSceneNow(o.scene)) {
      std::fprintf(stderr, "vigil: the %s scene did not load (see the log above)\n",
                   o.scene.c_str());
      window.reset();
      DetachCheckpointOnPause(engine, *store);
      Prefs::SetStore(nullptr);
      return 2;
    }
    // Headless, frames are not drawn: only the pictures asked for are (the window is there
    // for its event queue).
    if (window && o.headless && !wantsPicture) window->renderer().SetDrawing(false);
    bool windowOpen = true;
    std::unique_ptr<TouchScript> touch;
    if (o.touchInput && window) {
      touch = std::make_unique<TouchScript>(*window, *engine.GetSystem<UiSystem>(), [&] {
        windowOpen = window->PumpEvents() && windowOpen;
      });
    }
    ScriptRunner script(std::move(commands), o.script,
                        MakeHooks(engine, window.get(), touch.get()));
    double realTime = 0;
    uint64_t frames = 0;
    auto wallStart = std::chrono::steady_clock::now();
    auto last = wallStart;
    while (true) {
      Input::BeginFrame();
      if (window && !(window->PumpEvents() && windowOpen)) break;
      if (window && window->asleep()) {
        // Minimised or hidden: no frames, so no simulation, drawing or busy core, until an
        // event wakes the window. The clock restarts on waking: the gap is not a frame.
        window->WaitForEvents(kAsleepWaitMs);
        last = std::chrono::steady_clock::now();
        continue;
      }
      if (!o.script.empty() && !script.Step(realTime)) {
        std::fprintf(stderr, "vigil: script failed: %s\n", script.failure().c_str());
        status = 1;
        break;
      }
      if (touch) touch->StepDone();
      if (!windowOpen) break;
      double dt = kHeadlessFrame;
      if (!o.headless) {
        auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<double>(now - last).count();
        last = now;
      }
      engine.Frame(static_cast<float>(dt));
      if (window) window->Present();
      realTime += dt;
      ++frames;
      if (engine.quitRequested()) break;
      if (o.seconds >= 0 && realTime + 1e-9 >= o.seconds) break;
      if (!o.script.empty() && o.seconds < 0 && script.finished()) break;
    }
    if (o.fps) {
      double wall =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
      std::printf("%llu frames, %.3f ms per frame\n", static_cast<unsigned long long>(frames),
                  frames ? wall * 1000.0 / static_cast<double>(frames) : 0.0);
    }
    if (!o.screenshot.empty() && window && !window->Screenshot(o.screenshot)) {
      std::fprintf(stderr, "vigil: could not write the screenshot %s\n", o.screenshot.c_str());
      status = status ? status : 2;
    }
    window.reset();
    DetachCheckpointOnPause(engine, *store);
  }
  store->Checkpoint();
  Prefs::SetStore(nullptr);
  return status;
}

}  // namespace vigil
