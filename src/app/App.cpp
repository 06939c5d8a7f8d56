#include "app/App.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include "app/BuildId.h"
#include "app/Record.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "app/TouchScript.h"
#include "game/GameState.h"
#include "game/GameTexts.h"
#include "game/GameTypes.h"
#include "game/hero/HeroDump.h"
#include "game/monetisation/AnalyticManager.h"
#include "platform/SimulationHash.h"
#include "platform/Systems.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/StateHash.h"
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

// Headless time is counted in frames, not read from a clock: two seconds are 120 frames however
// fast the machine is.
constexpr double kHeadlessFrame = 1.0 / 60.0;
constexpr int kAsleepWaitMs = 250;  // longest wait for an event while asleep (quit still works)

// The result may be empty when SDL gives no base path and the program was started by its bare
// name.
std::string ProgramDir(const std::string& programPath) {
  // Run through PATH, argv[0] has no folder; SDL knows where the program lies.
  if (char* base = SDL_GetBasePath()) {
    std::string dir = base;
    SDL_free(base);
    return dir;
  }
  return std::filesystem::path(programPath).parent_path().string();
}

// An explicit folder wins and is returned unchecked. Otherwise the program's own folder is tried
// before the working directory, and an empty result means neither led to the assets.
std::string FindAssets(const LaunchOptions& o, const std::string& programPath) {
  if (!o.assets.empty()) return o.assets;
  std::error_code ec;
  std::string found = Assets::Locate(ProgramDir(programPath));
  // With an error code, an unreadable working directory gives an empty path instead of throwing.
  if (found.empty()) found = Assets::Locate(std::filesystem::current_path(ec).string());
  return found;
}

// How many of a windowed run's own records the preference folder keeps (the newest).
constexpr int kKeptRecords = 3;

std::string DefaultPrefsPath() {
  std::string dir;
  // SDL hands over a string we must free. It ends in a separator, so the file name can be appended
  // directly; without it the store is a file in the working directory.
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
    h.slide = [touch](const std::string& n, float t, std::string& err) { return touch->Slide(n, t, err); };
    h.drag = [touch](const std::string& n, float dx, float dy, std::string& err) { return touch->Drag(n, dx, dy, err); };
    h.stick = [touch](float x, float y, std::string& err) { return touch->Stick(x, y, err); };
    h.look = [touch](float dx, float dy, std::string& err) { return touch->Look(dx, dy, err); };
  } else if (auto* ui = engine.GetSystem<UiSystem>()) {
    h.tap = [ui](const std::string& n, std::string& err) { return ui->TapByName(n, err); };
    h.press = [ui](const std::string& n, std::string& err) { return ui->PressByName(n, err); };
    h.release = [ui](const std::string& n, std::string& err) { return ui->ReleaseByName(n, err); };
    h.slide = [ui](const std::string& n, float t, std::string& err) {
      return ui->SlideByName(n, t, err);
    };
    h.drag = [ui](const std::string& n, float dx, float dy, std::string& err) {
      return ui->DragByName(n, dx, dy, err);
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

// ---------------------------------------------------------------- record and replay

bool ReadWholeFile(const std::string& path, std::string& out, std::string& err) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    err = path + ": cannot open";
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

// The store's keys with their types and values, as the hash reads them (a read of another type
// answers with the default, so two defaults that differ tell the type).
std::vector<RecordedPref> SnapshotPrefs(const PrefStore& store) {
  std::vector<std::string> keys = store.Keys();
  std::sort(keys.begin(), keys.end());
  std::vector<RecordedPref> out;
  for (const std::string& k : keys) {
    RecordedPref p;
    p.key = k;
    // Each value read as what it is stored as: a read of another type would be refused (and
    // logged) by the store.
    switch (store.TypeOf(k)) {
      case PrefStore::ValueType::Absent:
        continue;
      case PrefStore::ValueType::Text:
        p.type = 's';
        p.s = store.GetString(k);
        break;
      case PrefStore::ValueType::Int:
        if (int i = store.GetInt(k, 0); i == store.GetInt(k, 1)) {
          p.type = 'i';
          p.i = i;
          break;
        }
        [[fallthrough]];  // an integer an int cannot hold is kept as a number
      case PrefStore::ValueType::Float:
        p.type = 'f';
        p.f = store.GetFloat(k, 0);
        break;
    }
    out.push_back(std::move(p));
  }
  return out;
}

void LoadPrefs(PrefStore& store, const std::vector<RecordedPref>& prefs) {
  PrefBatch batch(store);
  for (const RecordedPref& p : prefs) {
    if (p.type == 's') {
      store.SetString(p.key, p.s);
    } else if (p.type == 'i') {
      store.SetInt(p.key, p.i);
    } else {
      store.SetFloat(p.key, p.f);
    }
  }
}

// Where a windowed run records when no --record names a file: beside the store, as
// run-DATE-TIME.rec; the oldest go so that the new one makes kKeptRecords.
std::string NextRunRecordPath(const std::string& prefsPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::path(prefsPath).parent_path();
  if (dir.empty()) dir = ".";
  // Oldest first: by the time last written, then by name.
  std::vector<std::pair<fs::file_time_type, fs::path>> old;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("run-", 0) == 0 && entry.path().extension() == ".rec")
      old.emplace_back(entry.last_write_time(ec), entry.path());
  }
  std::sort(old.begin(), old.end());
  for (size_t i = 0; i + kKeptRecords - 1 < old.size(); ++i) fs::remove(old[i].second, ec);
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  fs::path path = dir / (std::string("run-") + stamp + ".rec");
  for (int n = 2; fs::exists(path, ec); ++n)
    path = dir / (std::string("run-") + stamp + "-" + std::to_string(n) + ".rec");
  return path.string();
}

// Reachability read once a pass: every read in the pass sees the same answer, the sampled one
// (recording) or the record's (replay). --offline and --online stay as the run asked.
class ReachabilityPin {
 public:
  ReachabilityPin(bool offline, bool online) : _offline(offline), _online(online) {}
  bool Sample() const {
    Device::ForceOffline(_offline);
    Device::ForceOnline(_online);
    return Device::InternetReachable();
  }
  static void Pin(bool reachable) {
    Device::ForceOffline(!reachable);
    Device::ForceOnline(reachable);
  }

 private:
  bool _offline, _online;
};

// The launch flags as given, but a file's folder left out: a record sent on or kept as a test
// tells nothing of the machine's folders, and a replay reads none of those files.
std::vector<std::string> RecordedFlags(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (size_t i = 0; i < args.size(); ++i) {
    out.push_back(args[i]);
    const std::string& a = args[i];
    const bool file = a == "--assets" || a == "--prefs" || a == "--record" || a == "--screenshot" ||
                      a == "--script" || a == "--replay";
    if (file && i + 1 < args.size())
      out.push_back(std::filesystem::path(args[++i]).filename().string());
  }
  return out;
}

std::vector<std::string> CategoryNames() {
  std::vector<std::string> out;
  for (std::string_view c : SimulationHash::kCategories) out.emplace_back(c);
  return out;
}

std::vector<uint64_t> Parts(const SimulationHash& h) { return {h.parts.begin(), h.parts.end()}; }

// "" when the state matches the recorded hash; else which categories differ.
std::string CompareHashes(const RecordHeader& header, const RecordedHash& want,
                          const SimulationHash& got) {
  if (want.combined == got.combined()) return "";
  std::string out;
  for (size_t i = 0; i < header.categories.size() && i < want.parts.size(); ++i) {
    for (size_t j = 0; j < SimulationHash::kCategories.size(); ++j) {
      if (header.categories[i] != SimulationHash::kCategories[j] || want.parts[i] == got.parts[j])
        continue;
      out += (out.empty() ? "" : "; ") + header.categories[i] + " differ (recorded " +
             StateHash::Hex(want.parts[i]) + ", replayed " + StateHash::Hex(got.parts[j]) + ")";
    }
  }
  if (out.empty())
    out = "the combined hash differs (this build hashes other categories than the record)";
  return out;
}

}  // namespace

int RunApp(const LaunchOptions& o, const std::string& programPath, const AppHooks& hooks) {
  std::string assets = FindAssets(o, programPath);
  // The build writes the generated city, characters and sounds beside the program.
  std::string generated = hooks.generatedAssets.empty()
                              ? Assets::LocateGenerated(ProgramDir(programPath))
                              : hooks.generatedAssets;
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
  // The texts are read and checked before anything shows one.
  std::vector<std::string> textFaults;
  if (!LoadGameTexts(Assets(assets, generated), textFaults)) {
    for (const std::string& f : textFaults) std::fprintf(stderr, "vigil: %s\n", f.c_str());
    std::fprintf(stderr, "vigil: the texts did not load (see above); the game does not start\n");
    return 2;
  }

  // A replay takes the run's own flags from its record; the replay's flags add only how it is
  // shown and checked (--headless, --script, --screenshot, --fps, --seconds, --assets).
  const bool replaying = !o.replay.empty();
  Record record;
  LaunchOptions run = o;
  if (replaying) {
    std::string text;
    if (!ReadWholeFile(o.replay, text, err) ||
        !ParseRecord(text, o.replay, record, err, o.replayCut)) {
      std::fprintf(stderr, "vigil: %s\n", err.c_str());
      return 2;
    }
    // Only the flags that shape the run are read back: files named on the recording machine
    // (the store, the record, pictures, assets) need not exist here.
    std::vector<std::string> shaping;
    const std::vector<std::string>& flags = record.header.flags;
    for (size_t i = 0; i < flags.size(); ++i) {
      const std::string& f = flags[i];
      const bool valued = f == "--scene" || f == "--size" || f == "--script";
      if (valued || f == "--editor") shaping.push_back(f);
      if (valued && i + 1 < flags.size()) shaping.push_back(flags[++i]);
    }
    LaunchOptions recorded;
    if (!ParseLaunchOptions(shaping, recorded, err)) {
      std::fprintf(stderr, "vigil: %s: the recorded flags: %s\n", o.replay.c_str(), err.c_str());
      return 2;
    }
    run.scene = recorded.scene;
    run.editor = recorded.editor;
    run.width = recorded.width;
    run.height = recorded.height;
    run.lang = record.header.lang;
    run.seed = record.header.seed;
    // A script played as fingers (--touch-input) went through the window: its input is in the
    // record. Any other script acted on the game directly.
    const bool fingers = std::find(flags.begin(), flags.end(), "--touch-input") != flags.end();
    if (!recorded.script.empty() && o.script.empty() && !fingers) {
      std::fprintf(stderr,
                   "vigil: note: the recorded run played the script %s, whose commands are not in "
                   "the record; pass --script to play it again\n",
                   recorded.script.c_str());
    }
    if (record.header.build != ProgramBuildId() && !o.noHashCheck) {
      std::fprintf(stderr,
                   "vigil: note: recorded by build %s, replayed by build %s; a drift may come from "
                   "the build\n",
                   record.header.build.c_str(), ProgramBuildId().c_str());
    }
    if (record.cut)
      std::fprintf(stderr, "vigil: note: the record was cut off after frame %llu\n",
                   static_cast<unsigned long long>(record.endFrame));
  }
  // The window's first size as recorded: the UI's (and a replay window's) size.
  WindowEvent firstSize;
  firstSize.type = WindowEvent::Type::Size;
  firstSize.x = firstSize.z = static_cast<float>(run.width);
  firstSize.y = firstSize.w = static_cast<float>(run.height);
  for (const RecordedFrame& f : record.frames) {
    auto it = std::find_if(f.entries.begin(), f.entries.end(), [](const RecordEntry& e) {
      return e.kind == RecordEntry::Kind::Event && e.event.type == WindowEvent::Type::Size;
    });
    if (it != f.entries.end()) {
      firstSize = it->event;
      break;
    }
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

  const std::string prefsPath = run.prefsPath.empty() ? DefaultPrefsPath() : run.prefsPath;
  const bool recording = !replaying && (!o.record.empty() || (!o.headless && !o.noRecord));
  RegisterAllTypes();
  Input::Reset();
  Device::Reset();
  // Without --seed the clock chooses, and a record keeps what it chose.
  const uint64_t seed =
      run.seed ? *run.seed
               : static_cast<uint64_t>(
                     std::chrono::high_resolution_clock::now().time_since_epoch().count());
  BeginFreshRun(seed);
  Device::OverrideLanguage(run.lang);
  Device::ForceOffline(run.offline);
  Device::ForceOnline(run.online);
  Device::SetEditor(run.editor);
  // Whoever reads the texts' language later sees the one the record holds.
  const std::string lang = Device::Language() == SystemLanguage::Russian ? "ru" : "en";
  if (recording) Device::OverrideLanguage(lang);
  // The run opened its pages already; a replay names them and opens nothing.
  if (replaying) {
    Device::SetURLOpener([](const std::string&) {
      Log::Info("replay: the run opened an address in the browser here; not opened again");
      return true;
    });
  }
  // The analytics' time in the app is the app's own clock of frames, not the wall clock, so a
  // replay reports what the run reported.
  double realTime = 0;
  AnalyticManager::SetClock([&realTime] {
    return AnalyticManager::TimePoint{} +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(
               std::chrono::duration<double>(realTime));
  });
  ReachabilityPin reach(run.offline, run.online);
  bool online = replaying ? record.header.online : reach.Sample();
  if (recording || replaying) ReachabilityPin::Pin(online);

  // A replay starts from the store its record carries, in memory: the player's own is never
  // read or written.
  std::unique_ptr<PrefStore> store =
      replaying ? PrefStore::OpenInMemory() : PrefStore::Open(prefsPath);
  if (replaying) LoadPrefs(*store, record.header.prefs);
  Prefs::SetStore(store.get());

  std::unique_ptr<RecordWriter> writer;
  if (recording) {
    RecordHeader h;
    h.build = ProgramBuildId();
    h.seed = seed;
    h.flags = RecordedFlags(o.args);
    h.lang = lang;
    h.online = online;
    h.adsInstant = o.headless;
    h.categories = CategoryNames();
    h.prefs = SnapshotPrefs(*store);
    const std::string path = o.record.empty() ? NextRunRecordPath(prefsPath) : o.record;
    writer = RecordWriter::Open(path, h, err);
    if (!writer) {
      if (!o.record.empty()) {
        std::fprintf(stderr, "vigil: %s\n", err.c_str());
        AnalyticManager::SetClock({});
        Prefs::SetStore(nullptr);
        return 2;
      }
      Log::Error("record: " + err + "; this run is not recorded");
    } else {
      Log::Info("record: this run is recorded to " + path);
    }
  }

  int status = 0;
  {
    Engine engine(assets, generated);
    AttachCheckpointOnPause(engine, *store);
    SystemSettings systems;
    systems.audioDevice = !o.headless;
    systems.ads.instant = replaying ? record.header.adsInstant : o.headless;
    // Recorded and replayed runs wait for the advertising SDK every frame, as headless runs do,
    // so its notices land on the same frame in both.
    systems.ads.lockstep = o.headless || recording || replaying;
    systems.screenWidth =
        static_cast<int>(firstSize.z);  // the UI's size until a window reports its own
    systems.screenHeight = static_cast<int>(firstSize.w);
    AddSystems(engine, systems);
    if (o.debugDraw) {
      DebugLines::Get().SetEnabled(true);
      PhysicsWorld::Get().SetDebugDraw(true);
      Navigation::Get().SetDebugDraw(true);
    }
    GraphicsSettings::SetRenderScaleOverride(o.renderScale);
    std::unique_ptr<Window> window;
    std::unique_ptr<WindowInput> headlessInput;
    auto fail = [&](int code) {
      window.reset();
      DetachCheckpointOnPause(engine, *store);
      AnalyticManager::SetClock({});
      Prefs::SetStore(nullptr);
      return code;
    };
    bool loaded = false;
    if (windowed) {
      WindowOptions wo;
      wo.offscreen = o.headless;
      wo.width = replaying ? static_cast<int>(firstSize.x) : run.width;
      wo.height = replaying ? static_cast<int>(firstSize.y) : run.height;
      wo.fpsCap = o.headless ? 0 : 60;
      wo.vsync = !o.headless;
      // A script's waits and a replay count frames of real time: the usual pace while idle.
      if (!o.script.empty() || replaying) wo.idleFps = 0;
      wo.replaying = replaying;
      // The first scene loads while the window and the GL driver start.
      window = Window::Create(engine, wo, err, [&] { loaded = engine.LoadSceneNow(run.scene); });
      if (!window) {
        std::fprintf(stderr, "vigil: no window: %s\n", err.c_str());
        return fail(2);
      }
    } else {
      headlessInput = std::make_unique<WindowInput>(engine, engine.GetSystem<UiSystem>());
    }
    WindowInput& input = window ? window->input() : *headlessInput;
    if (writer) {
      input.SetTap([w = writer.get()](const WindowEvent& e) { w->Event(e); });
      WindowEvent size = firstSize;
      if (window) {
        size.x = static_cast<float>(input.windowWidth());
        size.y = static_cast<float>(input.windowHeight());
        size.z = static_cast<float>(input.drawableWidth());
        size.w = static_cast<float>(input.drawableHeight());
      }
      writer->Event(size);
    }
    if (!window) loaded = engine.LoadSceneNow(run.scene);
    if (!loaded) {
      std::fprintf(stderr, "vigil: the %s scene did not load (see the log above)\n",
                   run.scene.c_str());
      return fail(2);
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
    uint64_t frames = 0;
    size_t nextHash = 0;     // replay: the next recorded hash to check
    double hashSecond = 1;   // recording: the next whole second to hash at
    uint64_t hashedAt = 0;   // recording: the frame of the last hash written
    uint64_t matchedAt = 0;  // replay: the last frame whose hash matched
    bool drifted = false;
    auto wallStart = std::chrono::steady_clock::now();
    auto last = wallStart;
    while (true) {
      if (hooks.beforeEvents) hooks.beforeEvents(frames);
      if (replaying && frames >= record.frames.size()) break;  // where the recording ended
      Input::BeginFrame();
      if (writer) {
        const bool now = reach.Sample();
        if (now != online) writer->Online(now);
        online = now;
        ReachabilityPin::Pin(online);
      }
      if (window && !(window->PumpEvents() && windowOpen)) {
        if (replaying)
          std::fprintf(stderr, "vigil: the window was closed at frame %llu of the replay\n",
                       static_cast<unsigned long long>(frames));
        break;
      }
      const RecordedFrame* played = replaying ? &record.frames[frames] : nullptr;
      if (played) {
        for (const RecordEntry& e : played->entries) {
          switch (e.kind) {
            case RecordEntry::Kind::Online:
              ReachabilityPin::Pin(e.online);
              break;
            case RecordEntry::Kind::Asleep:
              Input::BeginFrame();  // the recorded loop went round without a frame
              break;
            case RecordEntry::Kind::Event:
              if (window && e.event.type == WindowEvent::Type::Size)
                window->ShowRecordedSize(static_cast<int>(e.event.x), static_cast<int>(e.event.y));
              input.Apply(e.event);
              break;
          }
        }
      } else if (window && window->asleep()) {
        // Minimised or hidden: no frames, so no simulation, drawing or busy core, until an
        // event wakes the window. The clock restarts on waking: the gap is not a frame.
        if (writer) writer->Asleep();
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
      if (played) {
        dt = played->dt;
      } else if (!o.headless) {
        auto now = std::chrono::steady_clock::now();
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last);
        dt = std::chrono::duration<double>(ns).count();
        last = now;
        if (writer) writer->Frame(static_cast<uint64_t>(std::max<int64_t>(ns.count(), 0)));
      } else if (writer) {
        writer->FixedFrame();
      }
      // The app's own key: the renderer's statistics overlay.
      if (Input::GetActionDown(Action::StatsOverlay)) {
        if (auto* rs = engine.GetSystem<RenderSystem>()) rs->SetOverlayVisible(!rs->overlayVisible());
      }
      engine.Frame(static_cast<float>(dt));
      if (window) window->Present();
      realTime += dt;
      ++frames;
      if (writer && realTime >= hashSecond) {
        const SimulationHash h = SimulationHash::Of(engine);
        writer->Hash(frames, h.combined(), Parts(h));
        hashedAt = frames;
        hashSecond = std::floor(realTime) + 1;
      }
      if (replaying && !o.noHashCheck && nextHash < record.hashes.size() &&
          record.hashes[nextHash].frame == frames) {
        const RecordedHash& want = record.hashes[nextHash++];
        const std::string diff = CompareHashes(record.header, want, SimulationHash::Of(engine));
        if (!diff.empty()) {
          std::fprintf(stderr,
                       "vigil: replay drifted at frame %llu (%.3f s, %s:%d): %s; the last match "
                       "was at frame %llu\n",
                       static_cast<unsigned long long>(frames), realTime, o.replay.c_str(),
                       want.line, diff.c_str(), static_cast<unsigned long long>(matchedAt));
          status = 1;
          drifted = true;
          break;
        }
        matchedAt = frames;
      }
      if (engine.quitRequested()) {
        if (replaying && frames < record.frames.size()) {
          std::fprintf(
              stderr,
              "vigil: replay drifted: the game quit at frame %llu, the recording ran to %zu\n",
              static_cast<unsigned long long>(frames), record.frames.size());
          status = 1;
          drifted = true;
        }
        break;
      }
      if (o.seconds >= 0 && realTime + 1e-9 >= o.seconds) break;
      if (!replaying && !o.script.empty() && o.seconds < 0 && script.finished()) break;
    }
    if (writer) {
      if (frames > 0 && hashedAt != frames) {
        const SimulationHash h = SimulationHash::Of(engine);
        writer->Hash(frames, h.combined(), Parts(h));
      }
      writer->End(frames);
    }
    if (replaying && !drifted && status == 0 && frames == record.frames.size()) {
      if (o.noHashCheck) {
        std::fprintf(stderr,
                     "vigil: replayed the record's input to its end: %llu frames (%.3f s)\n",
                     static_cast<unsigned long long>(frames), realTime);
      } else {
        std::fprintf(
            stderr,
            "vigil: replay matched the record to its end: %llu frames (%.3f s), %zu hashes\n",
            static_cast<unsigned long long>(frames), realTime, record.hashes.size());
      }
      // A check script's commands still waiting run on the state the recording ended in.
      if (!o.script.empty() && !script.Step(std::numeric_limits<double>::infinity())) {
        std::fprintf(stderr, "vigil: script failed: %s\n", script.failure().c_str());
        status = 1;
      }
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
  Device::SetURLOpener({});
  AnalyticManager::SetClock({});
  Prefs::SetStore(nullptr);
  return status;
}

}  // namespace vigil
