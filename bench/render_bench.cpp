// Renderer figures under SDL's offscreen driver. The real game scene, populated: draw calls and
// triangles of the street view (HUD included) at the hero's start and at the busiest spot (where
// the most districts are active), beside the budget, then the GPU budget of those views over four
// headings (fragments shaded a pixel, lights and arithmetic a lit fragment, GL calls, uniform
// uploads, texture memory, the frame against a HUD-only frame; see "the GPU budget of a view").
// A city of boxes: draw calls with and without static batching. Frame times as ratios to an
// empty frame. Prints figures; never fails on a time.
//   render_bench [--size WxH] [--shots DIR] [--gl-calls] [benchmark flags]
// --size: the drawable size of the game views (default both 1280x720 and 2400x1080); --shots: PNGs
// of them;
// --gl-calls: each measured frame's GL calls by name.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/interface/LocalizationManager.h"
#include "game/city/CityDump.h"
#include "game/city/DistrictDetector.h"
#include "game/hero/HeroDump.h"
#include "game/interface/TextWindow.h"
#include "platform/Systems.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Gl.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/window/Window.h"

using namespace vigil;

namespace {

// The grid is 12 by 12 blocks at a 40-unit pitch, so 480 units per side and 144 blocks in all.
constexpr int kBlocks = 12;   // blocks along each axis
constexpr float kBlock = 40;  // block pitch, world units (30 of buildings, 10 of street)
constexpr int kBuildingsPerSide = 3;

// Members are destroyed in reverse order, so the window goes before the engine it was created on;
// keep engine declared first. The renderers count covers only what AddBox makes.
struct City {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Window> window;
  int renderers = 0;
};

// Each call makes a new material, so boxes meant to share one must be given the same handle.
// Emission is set only when its alpha is above zero, which is why the default has alpha 0.
MaterialHandle Mat(const Color& c, const Color& emission = Color(0, 0, 0, 0)) {
  auto m = std::make_shared<Material>();
  m->SetColor(c);
  if (emission.a > 0) m->SetColor("_EmissionColor", emission);
  return m;
}

GameObject* AddBox(Engine& e, const Vec3& pos, const Vec3& size, const MaterialHandle& mat,
                   City& city) {
  GameObject* go = e.CreateObject("Box");
  go->SetStatic(true);
  go->transform().SetPosition(pos);
  go->transform().SetLocalScale(size);
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetMesh(Primitives::Box());
  r->SetSharedMaterial(mat);
  ++city.renderers;
  return go;
}

// Blocks of buildings of many heights with lit window bands, sidewalks, roads and street lights.
City MakeCity(bool empty) {
  City city;
  city.engine = std::make_unique<Engine>();
  AddSystems(*city.engine);
  WindowOptions o;
  o.width = 1280;
  o.height = 720;
  o.offscreen = true;
  o.vsync = false;
  o.fpsCap = 0;
  std::string err;
  city.window = Window::Create(*city.engine, o, err);
  if (!city.window) {
    std::fprintf(stderr, "render_bench: %s\n", err.c_str());
    std::exit(1);
  }
  city.window->renderer().SetSkipUnchanged(false);
  Engine& e = *city.engine;
  GameObject* cam = e.CreateObject("Camera");
  cam->SetTag("MainCamera");
  auto* c = cam->AddComponent<Camera>();
  c->farClipPlane = 300;
  // A street view: eye height on a street between blocks, looking down the street.
  cam->transform().SetPosition(Vec3(kBlock * 0.5f - 5, 1.7f, kBlock * 2));
  cam->transform().SetEulerAngles(Vec3(5, 0, 0));
  if (empty) return city;
  e.CreateObject("Night")->AddComponent<RenderSettings>();
  GameObject* moon = e.CreateObject("Moon");
  moon->AddComponent<Light>()->lightType = Light::Type::Directional;
  moon->transform().SetEulerAngles(Vec3(50, 30, 0));

  Random::Seed(7);
  const MaterialHandle walls[4] = {Mat({0.45f, 0.4f, 0.38f}), Mat({0.3f, 0.32f, 0.36f}),
                                   Mat({0.5f, 0.45f, 0.35f}), Mat({0.25f, 0.25f, 0.28f})};
  const MaterialHandle windows = Mat(Color::Black(), Color(1, 0.85f, 0.5f, 1));
  const MaterialHandle road = Mat({0.12f, 0.12f, 0.13f}), walk = Mat({0.35f, 0.35f, 0.35f}),
                       pole = Mat({0.5f, 0.5f, 0.5f});
  for (int bx = 0; bx < kBlocks; ++bx) {
    for (int bz = 0; bz < kBlocks; ++bz) {
      Vec3 o0(static_cast<float>(bx) * kBlock, 0, static_cast<float>(bz) * kBlock);
      AddBox(e, o0 + Vec3(15, -0.05f, 15), Vec3(32, 0.1f, 32), walk, city);
      AddBox(e, o0 + Vec3(35, -0.1f, 15), Vec3(8, 0.1f, 40), road, city);
      AddBox(e, o0 + Vec3(15, -0.1f, 35), Vec3(32, 0.1f, 8), road, city);
      for (int i = 0; i < kBuildingsPerSide; ++i) {
        for (int j = 0; j < kBuildingsPerSide; ++j) {
          float h = 6 + static_cast<float>(Random::Range(0, 40));
          Vec3 p =
              o0 + Vec3(5 + 10 * static_cast<float>(i), h * 0.5f, 5 + 10 * static_cast<float>(j));
          AddBox(e, p, Vec3(8, h, 8), walls[(bx + bz + i + j) % 4], city);
          for (float y = 3; y < h - 1; y += 3.5f) {
            AddBox(e, Vec3(p.x, y, p.z), Vec3(8.1f, 1.2f, 8.1f), windows, city);
          }
        }
      }
      GameObject* lamp = AddBox(e, o0 + Vec3(31, 2.5f, 31), Vec3(0.2f, 5, 0.2f), pole, city);
      auto* l = lamp->AddComponent<Light>();
      l->range = 12;
      l->color = Color(1, 0.8f, 0.55f);
    }
  }
  return city;
}

// glFinish waits until the GPU has finished, so a timed frame includes the drawing and not just
// the queuing of commands.
void Frame(City& c) {
  Input::BeginFrame();
  c.window->PumpEvents();
  c.engine->Frame(1.f / 60);
  glFinish();
}

// ---- the real game scene ----

constexpr float kFrameDt = 1.f / 60;
// Both limits are inclusive. PrintFigures spells the same numbers as literals, so a change here
// has to be made there too.
constexpr int kCallBudget = 150;
constexpr int kTriangleBudget = 300000;

struct GameView {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Window> window;
  std::unique_ptr<PrefStore> store;
  // The window goes before the engine, and the store stays attached until the engine is gone.
  // Detaching it here, before the members are destroyed, keeps Prefs from holding a dangling
  // pointer.
  ~GameView() {
    window.reset();
    engine.reset();
    Prefs::SetStore(nullptr);
  }
  RenderSystem& rs() { return window->renderer(); }
  // Game frames without drawing (filling the districts).
  void Run(double seconds) {
    rs().SetDrawing(false);
    // Seconds become whole frames at 60 per second, rounded down: 0.1 gives 6 frames, 60 gives
    // 3600. They run as fast as the machine allows.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Input::BeginFrame();
      window->PumpEvents();
      engine->Frame(kFrameDt);
    }
    rs().SetDrawing(true);
  }
};

int gViewWidth = 1280, gViewHeight = 720;
std::string gShotsDir;
bool gTraceCalls = false;
int gProfileFrames = 0;   // --frames N: N more frames of the start view at scale 1 (profiling)
bool gSizeGiven = false;  // --size: that size only (else 1280x720, then 2400x1080)  // --gl-calls:
                          // each measured frame's GL calls by name

std::unique_ptr<GameView> OpenGame() {
  auto v = std::make_unique<GameView>();
  v->store = PrefStore::OpenInMemory();
  Prefs::SetStore(v->store.get());
  Random::Seed(7);
  v->engine = std::make_unique<Engine>(VIGIL_ASSETS_DIR, VIGIL_GENERATED_ASSETS_DIR);
  AddSystems(*v->engine);
  WindowOptions o;
  o.width = gViewWidth;
  o.height = gViewHeight;
  o.offscreen = true;
  o.vsync = false;
  o.fpsCap = 0;
  std::string err;
  v->window = Window::Create(*v->engine, o, err);
  if (v->window) {
    v->rs().SetSkipUnchanged(false);  // every frame timed is drawn
    v->rs().SetRenderScale(1);        // the counts are per screen pixel, every one drawn
  }
  if (!v->window || !v->engine->LoadSceneNow("game")) {
    std::fprintf(stderr, "render_bench: cannot open the game scene %s\n", err.c_str());
    std::exit(1);
  }

  return v;
}

int ActiveDistricts(Engine& e) { return CityDump(e)["activeDistricts"].get<int>(); }

// Detector centres and the midpoints of every pair: the one where the most districts switch on
// (the game frame bench's spot).
Vec3 BusiestSpot(GameView& v) {
  std::vector<Vec3> centres;
  for (auto* d : v.engine->FindObjectsOfType<DistrictDetector>(true))
    centres.push_back(d->transform().position());
  std::vector<Vec3> candidates = centres;
  // Midpoints are tried because two districts' areas may overlap between their centres. Four
  // centres give 4 + 6 = 10 candidates.
  for (size_t i = 0; i < centres.size(); ++i) {
    for (size_t j = i + 1; j < centres.size(); ++j)
      candidates.push_back((centres[i] + centres[j]) * 0.5f);
  }
  Vec3 best(0);
  // Starting at -1 lets the first candidate win even with no district active. With no detectors at
  // all the result is the origin.
  int bestCount = -1;
  std::string err;
  for (Vec3 c : candidates) {
    c.y = 0.2f;
    TeleportHero(c, err);
    // Six frames let the detectors respond to the hero's new position before the count is read.
    v.Run(0.1);
    int n = ActiveDistricts(*v.engine);
    // The strict comparison keeps the earliest candidate on a tie, so a centre is preferred to a
    // midpoint.
    if (n > bestCount) {
      bestCount = n;
      best = c;
    }
  }
  return best;
}

// ---- the GPU budget of a view ----
//
// Counts come from GL, so they hold on any GPU. Fragments are counted by drawing the frame once
// more with every program built with COUNTING (gl::SetFragmentCounting): each fragment that
// runs its shader writes (1, lit, point lights evaluated) / 255 and blending adds them up in
// the 8-bit colour buffer, which is then read back and summed. The depth test works as in the
// real frame, so a fragment counts when it is shaded (passes the depth test as drawn); a depth
// pre-pass writes no colour and is not counted. GLES 3.0 has no counting occlusion query
// (only "any samples passed") and Mesa exposes pipeline statistics on desktop GL only; this
// way needs neither. Arithmetic per lit fragment: the shader's tallied operations
// (RenderSystem::kLitFragmentOps + kPointLightOps a light) over the counted lights.
struct Goal {
  const char* what;
  double value;
  double goal;
  bool atMost;  // value <= goal meets it (else >=)
  const char* unit;
};

constexpr double kFragmentsGoal = 1.5;
constexpr double kLightsGoal = 3;
// Today's (before this work) lit fragment: 63 + 8 lights x 38 = 367 operations; goal half.
constexpr double kOpsGoal = 367.0 / 2;
constexpr double kCallsGoal = 300;
constexpr double kUniformGoal = 100;
constexpr double kTextureGoalMiB = 4;
constexpr double kFrameGoal = 3;

struct ViewFigures {
  double fragments = 0, hudFragments = 0, lights = 0, ops = 0, calls = 0, uniforms = 0;
  double vertexKiB = 0, uniformKiB = 0, frameMs = 0, hudMs = 0, hudCalls = 0, scaledMs = 0,
         noPrepassMs = 0, cpuMs = 0, frameWork = 0, hudWork = 0, scaledWork = 0;
  float scale = 1;
  int samples = 0;
};

struct PixelSums {
  double shaded = 0, lit = 0, lights = 0;
  int pixels = 1;
};

PixelSums CountFragments(GameView& v, bool scene) {
  RenderSystem& rs = v.rs();
  gl::SetFragmentCounting(true);
  rs.SetSceneDrawing(scene);
  rs.FramePresented();
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  rs.ReadPixels(px, w, h);
  rs.SetSceneDrawing(true);
  gl::SetFragmentCounting(false);
  rs.FramePresented();
  if (std::getenv("VIGIL_COUNT_SHOT")) {
    std::vector<uint8_t> vis(px);
    for (size_t i = 0; i < vis.size(); ++i)
      vis[i] = static_cast<uint8_t>(std::min(255, vis[i] * 40));
    ImageFile::WritePng(
        std::string(std::getenv("VIGIL_COUNT_SHOT")) + (scene ? "_all.png" : "_hud.png"), w, h,
        vis);
  }
  PixelSums s;
  s.pixels = std::max(w * h, 1);
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    s.shaded += px[i];
    s.lit += px[i + 1];
    s.lights += px[i + 2];
  }
  return s;
}

double gCpuMs = 0;   // the last RenderMs's time in Render itself (the rest waits for the GPU)
double gWorkMs = 0;  // the last RenderMs's CPU time over the whole process (the driver's threads)

double ProcessCpuMs();

double RenderMs(RenderSystem& rs, bool scene) {
  rs.SetSceneDrawing(scene);
  const double w0 = ProcessCpuMs();
  auto t0 = std::chrono::steady_clock::now();
  rs.Render();
  auto tc = std::chrono::steady_clock::now();
  glFinish();
  auto t1 = std::chrono::steady_clock::now();
  gWorkMs = ProcessCpuMs() - w0;
  rs.SetSceneDrawing(true);
  gCpuMs = std::chrono::duration<double, std::milli>(tc - t0).count();
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// CPU time of the whole process (the GL driver's threads included), ms.
double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void MeasureView(GameView& v, ViewFigures& f) {
  RenderSystem& rs = v.rs();
  Input::BeginFrame();
  v.window->PumpEvents();
  gl::ResetCounts();
  if (gTraceCalls) gl::SetTracing(true);
  v.engine->Frame(kFrameDt);
  const gl::Counts c = gl::counts();
  if (gTraceCalls) {
    std::printf("  GL calls by name:");
    for (auto& [name, n] : gl::CallsByName())
      std::printf(" %s %llu", name.c_str(), static_cast<unsigned long long>(n));
    std::printf("\n");
    gl::SetTracing(false);
  }
  glFinish();
  PixelSums all = CountFragments(v, true);
  PixelSums hud = CountFragments(v, false);
  gl::ResetCounts();
  RenderMs(rs, false);
  f.hudCalls += static_cast<double>(gl::counts().calls);
  std::vector<double> full, hudOnly, scaled, noPrepass, cpu, fullWork, hudWork, scaledWork;
  for (int i = 0; i < 7; ++i) {
    full.push_back(RenderMs(rs, true));
    cpu.push_back(gCpuMs);
    fullWork.push_back(gWorkMs);
    hudOnly.push_back(RenderMs(rs, false));
    hudWork.push_back(gWorkMs);
    rs.SetRenderScale(0);  // the quality setting's (medium) scale for this screen
    scaled.push_back(RenderMs(rs, true));
    scaledWork.push_back(gWorkMs);
    f.scale = rs.renderScale();
    rs.SetRenderScale(1);
    rs.SetDepthPrepass(false);
    noPrepass.push_back(RenderMs(rs, true));
    rs.SetDepthPrepass(true);
  }
  f.scaledMs += Median(scaled);
  f.noPrepassMs += Median(noPrepass);
  f.cpuMs += Median(cpu);
  f.frameWork += Median(fullWork);
  f.hudWork += Median(hudWork);
  f.scaledWork += Median(scaledWork);
  rs.Render();  // the back buffer holds the real frame again (screenshots)
  f.fragments += all.shaded / all.pixels;
  f.hudFragments += hud.shaded / hud.pixels;
  const double lights = all.lit > 0 ? all.lights / all.lit : 0;
  f.lights += lights;
  f.ops += RenderSystem::kLitFragmentOps + RenderSystem::kPointLightOps * lights;
  f.calls += static_cast<double>(c.calls);
  f.uniforms += static_cast<double>(c.uniformUploads);
  f.vertexKiB += static_cast<double>(c.vertexBytes) / 1024;
  f.uniformKiB += static_cast<double>(c.uniformBytes) / 1024;
  f.frameMs += Median(full);
  f.hudMs += Median(hudOnly);
  ++f.samples;
}

void PrintGoal(const Goal& g) {
  const bool met = g.atMost ? g.value <= g.goal : g.value >= g.goal;
  std::printf("  %-40s %9.2f %-6s (goal %s %.2f): %s\n", g.what, g.value, g.unit,
              g.atMost ? "<=" : ">=", g.goal, met ? "met" : "MISSED");
}

// The street as a player sees it: the new-missions notice (which stops game time) closed.
void CloseNotices(GameView& v) {
  for (TextWindow* w : v.engine->FindObjectsOfType<TextWindow>()) {
    if (w->gameObject().activeInHierarchy()) w->Hide();
  }
}

// Draws one frame of the view as it stands and prints its figures beside the budget.
bool PrintView(GameView& v, const char* label) {
  CloseNotices(v);
  Input::BeginFrame();
  v.window->PumpEvents();
  v.engine->Frame(kFrameDt);
  glFinish();
  const RenderSystem::Stats& s = v.rs().stats();
  auto city = CityDump(*v.engine);
  bool within = s.drawCalls <= kCallBudget && s.triangles <= kTriangleBudget;
  std::printf(
      "game %-8s %dx%d: %2d districts, %3d walkers, %2d cars | %4d draw calls (%d interface; "
      "goal <= %d), %6d triangles (goal <= %d), %d renderers drawn, %d culled: %s\n",
      label, v.rs().screenWidth(), v.rs().screenHeight(), city["activeDistricts"].get<int>(),
      city["walkers"].get<int>(), city["cars"].get<int>(), s.drawCalls, s.uiDrawCalls, kCallBudget,
      s.triangles, kTriangleBudget, s.renderersDrawn, s.renderersCulled,
      within ? "within" : "OVER");
  std::printf("  calls by kind:");
  const char* sep = " ";
  for (int k = 0; k < RenderSystem::Stats::kKinds; ++k) {
    if (s.callsByKind[k] == 0) continue;
    std::printf("%s%s %d (%d triangles)", sep, RenderSystem::Stats::KindName(k), s.callsByKind[k],
                s.trianglesByKind[k]);
    sep = ", ";
  }
  std::printf("\n");
  if (!gShotsDir.empty()) {
    v.window->Screenshot(gShotsDir + "/street_" + label + "_" + std::to_string(gViewWidth) + "x" +
                         std::to_string(gViewHeight) + ".png");
  }
  // The GPU budget, averaged over four headings (the camera turned a quarter each time).
  ViewFigures f;
  for (int heading = 0; heading < 4; ++heading) {
    if (heading > 0) {
      Input::BeginFrame();
      v.window->PumpEvents();
      Input::AddLook(Vec2(90, 0));
      v.engine->Frame(kFrameDt);
      v.Run(1);
    }
    MeasureView(v, f);
  }
  const double n = std::max(f.samples, 1);
  std::printf(
      "  GPU budget, %d headings (%.1f%% of fragments are the HUD's; %.1f KiB vertices, "
      "%.1f KiB uniform buffers sent a frame):\n",
      f.samples, f.fragments > 0 ? 100 * f.hudFragments / f.fragments : 0.0, f.vertexKiB / n,
      f.uniformKiB / n);
  PrintGoal({"fragments shaded per screen pixel", f.fragments / n, kFragmentsGoal, true, ""});
  PrintGoal({"point lights evaluated per lit fragment", f.lights / n, kLightsGoal, true, ""});
  PrintGoal({"arithmetic per lit fragment", f.ops / n, kOpsGoal, true, "ops"});
  PrintGoal({"GL calls a frame", f.calls / n, kCallsGoal, true, ""});
  PrintGoal({"uniform uploads a frame", f.uniforms / n, kUniformGoal, true, ""});
  PrintGoal({"texture memory", static_cast<double>(gl::TextureMemory()) / (1024.0 * 1024.0),
             kTextureGoalMiB, true, "MiB"});
  std::printf(
      "  (%zu textures; HUD-only frame %.2f ms and %.0f GL calls; frame %.2f ms at render "
      "scale 1, %.2f ms at the default scale %.2f)\n",
      gl::TextureCount(), f.hudMs / n, f.hudCalls / n, f.frameMs / n, f.scaledMs / n,
      static_cast<double>(f.scale));
  std::printf(
      "  (without the depth pre-pass: frame %.2f ms at scale 1; of a frame at scale 1, "
      "%.2f ms are the renderer's own work before the GPU's)\n",
      f.noPrepassMs / n, f.cpuMs / n);
  PrintGoal({"frame against a HUD-only frame, scale 1", f.hudMs > 0 ? f.frameMs / f.hudMs : 0,
             kFrameGoal, true, "x"});
  // The same by CPU time (every thread of the process, the software rasteriser's included):
  // on a machine shared with other work the wall clock also counts the waits for a core.
  std::printf(
      "  (by CPU time of the whole process: frame %.2f ms, HUD-only frame %.2f ms, %.2fx; at the "
      "default scale %.2f ms, %.2fx)\n",
      f.frameWork / n, f.hudWork / n, f.hudWork > 0 ? f.frameWork / f.hudWork : 0.0,
      f.scaledWork / n, f.hudWork > 0 ? f.scaledWork / f.hudWork : 0.0);
  PrintGoal({"the same at the default render scale", f.hudMs > 0 ? f.scaledMs / f.hudMs : 0,
             kFrameGoal, true, "x"});
  return within;
}

void PrintGameFigures() {
  {
    auto v = OpenGame();
    v->Run(5);
    CloseNotices(*v);
    v->Run(60);  // the start spot's districts fill
    PrintView(*v, "start");
    if (gProfileFrames > 0) {
      std::vector<double> ms, cpu;
      const double p0 = ProcessCpuMs();
      for (int i = 0; i < gProfileFrames; ++i) {
        ms.push_back(RenderMs(v->rs(), true));
        cpu.push_back(gCpuMs);
      }
      const double work = (ProcessCpuMs() - p0) / gProfileFrames;
      std::printf(
          "  %d more frames of the start view: median %.2f ms (%.2f ms in Render), %.2f ms of "
          "CPU a frame over all threads\n",
          gProfileFrames, Median(ms), Median(cpu), work);
    }
  }
  auto v = OpenGame();
  Vec3 spot = BusiestSpot(*v);
  std::string err;
  TeleportHero(spot, err);
  v->Run(90);
  PrintView(*v, "busiest");
}

// ---- the city of boxes ----

void PrintFigures() {
  City city = MakeCity(false);
  RenderSystem& rs = city.window->renderer();
  rs.SetStaticBatching(false);
  Frame(city);
  // Copied, because the next frame's figures are read from the same renderer. A frame has to be
  // drawn after each switch of batching for the figures to reflect it.
  RenderSystem::Stats off = rs.stats();
  rs.SetStaticBatching(true);
  Frame(city);
  RenderSystem::Stats on = rs.stats();
  std::printf("city: %d static renderers, %zu batches\n", city.renderers,
              rs.batcher().batches().size());
  std::printf("street view without batching: %d draw calls, %d triangles (%d culled)\n",
              off.drawCalls, off.triangles, off.renderersCulled);
  std::printf("street view with batching:    %d draw calls, %d triangles\n", on.drawCalls,
              on.triangles);
  std::printf(
      "batching cuts draw calls %.1fx (goal >= 10x); budget 150 calls, 300000 triangles: %s\n",
      on.drawCalls > 0 ? static_cast<double>(off.drawCalls) / on.drawCalls : 0.0,
      on.drawCalls <= 150 && on.triangles <= 300000 ? "within" : "OVER");
}

void BM_EmptyFrame(benchmark::State& state) {
  City city = MakeCity(true);
  for (auto _ : state) Frame(city);
}
// Registered ahead of the city benchmark so that RatioReporter has the empty time before it needs
// to divide by it.
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_CityFrame(benchmark::State& state) {
  City city = MakeCity(false);
  city.window->renderer().SetStaticBatching(state.range(0) != 0);
  // One frame outside the timed loop takes the first-draw work, such as setting up batches, out of
  // the measurement.
  Frame(city);
  for (auto _ : state) Frame(city);
  // Read after the loop, so these are the last frame's figures; the camera never moves.
  state.counters["drawCalls"] = city.window->renderer().stats().drawCalls;
  state.counters["triangles"] = city.window->renderer().stats().triangles;
}
// Argument 1 runs with static batching, 0 without.
BENCHMARK(BM_CityFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Prints each run's time as a multiple of the empty frame's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Relies on the empty benchmark being reported first. If a filter leaves it out, _empty stays 0
  // and no ratios are printed. With 2 ms empty and 5 ms for the city, the line reads 2.5x.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      double t = r.GetAdjustedRealTime();
      if (r.benchmark_name().find("Empty") != std::string::npos)
        _empty = t;
      else if (_empty > 0)
        std::printf("  %s: %.1fx an empty frame\n", r.benchmark_name().c_str(), t / _empty);
    }
  }

 private:
  double _empty = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Log::SetEchoInfo(false);
  RegisterAllTypes();
  std::vector<std::string> textErrors;  // the game's texts, as the app loads them
  LocalizationManager::Load(Assets(VIGIL_ASSETS_DIR), textErrors);
  // Our own flags first; the rest go to the benchmark library.
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--size") && i + 1 < argc &&
        std::sscanf(argv[i + 1], "%dx%d", &gViewWidth, &gViewHeight) == 2) {
      ++i;
      gSizeGiven = true;
    } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
      gProfileFrames = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--gl-calls")) {
      gTraceCalls = true;
    } else if (!std::strcmp(argv[i], "--shots") && i + 1 < argc) {
      gShotsDir = argv[++i];
    } else {
      rest.push_back(argv[i]);
    }
  }
  int restCount = static_cast<int>(rest.size());
  if (gSizeGiven) {
    PrintGameFigures();
  } else {  // both the 16:9 desktop size and a phone's
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
      gViewWidth = w;
      gViewHeight = h;
      PrintGameFigures();
    }
  }
  PrintFigures();
  benchmark::Initialize(&restCount, rest.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
