// The whole frame of the game scene headless (physics, navigation, animation, game logic) with
// the hero where the most districts are active, at the default population and with every
// district's size doubled and quadrupled. Prints milliseconds per frame, the share of a
// 16.7 ms frame, and the growth per population step. Never fails on a time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "game/city/CityDump.h"
#include "game/city/DetectorFollower.h"
#include "game/city/DistrictController.h"
#include "game/city/DistrictDetector.h"
#include "game/GameTypes.h"
#include "game/hero/HeroDump.h"
#include "game/hero/PlayerControl.h"
#include "platform/Systems.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/Prefs.h"

using namespace vigil;

namespace {

constexpr float kFrame = 1.f / 60.f;

struct Mover {
  Engine& engine;
  GameObject* dummy = nullptr;  // stands in for the hero when the scene has none
  void MoveTo(const Vec3& p) {
    std::string err;
    if (PlayerControl::Instance && TeleportHero(p, err)) return;
    if (!dummy) {
      dummy = engine.CreateObject("BenchTarget");
      for (auto* f : engine.FindObjectsOfType<DetectorFollower>(true)) f->Target = &dummy->transform();
    }
    dummy->transform().SetPosition(p);
  }
};

int ActiveDistricts(Engine& engine) { return CityDump(engine)["activeDistricts"].get<int>(); }

// Detector centres and the midpoints of every pair: the busiest of them is where the most
// districts switch on.
Vec3 BusiestSpot(Engine& engine, Mover& mover) {
  std::vector<Vec3> centres;
  for (auto* d : engine.FindObjectsOfType<DistrictDetector>(true)) centres.push_back(d->transform().position());
  std::vector<Vec3> candidates = centres;
  for (size_t i = 0; i < centres.size(); ++i) {
    for (size_t j = i + 1; j < centres.size(); ++j) candidates.push_back((centres[i] + centres[j]) * 0.5f);
  }
  Vec3 best(0);
  int bestCount = -1;
  for (Vec3 c : candidates) {
    c.y = 0.2f;
    mover.MoveTo(c);
    for (int i = 0; i < 6; ++i) engine.Frame(kFrame);
    int n = ActiveDistricts(engine);
    if (n > bestCount) {
      bestCount = n;
      best = c;
    }
  }
  return best;
}

struct Result {
  int factor;
  int districts, walkers, cars;
  double msPerFrame;
};

Result Measure(int factor) {
  Random::Seed(7);
  Engine engine(VIGIL_ASSETS_DIR, VIGIL_GENERATED_ASSETS_DIR);
  AddSystems(engine);
  if (!engine.LoadSceneNow("game")) return {factor, 0, 0, 0, 0};
  for (auto* d : engine.FindObjectsOfType<DistrictController>(true)) d->SetRelativeSize(d->relativeSize() * factor);
  Mover mover{engine};
  Vec3 spot = BusiestSpot(engine, mover);
  mover.MoveTo(spot);
  // Let the spawn timers fill the districts up to their caps (2 to 7 s a spawn).
  for (int i = 0; i < 60 * 90; ++i) engine.Frame(kFrame);
  const int frames = 600;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
  auto city = CityDump(engine);
  return {factor, city["activeDistricts"].get<int>(), city["walkers"].get<int>(), city["cars"].get<int>(), ms};
}

}  // namespace

int main() {
  Log::SetEchoInfo(false);
  RegisterAllTypes();
  auto store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  std::printf("%-8s %10s %8s %6s %12s %14s %8s\n", "size", "districts", "walkers", "cars", "ms/frame",
              "share of 16.7", "growth");
  double prev = 0;
  int prevPop = 0;
  for (int factor : {1, 2, 4}) {
    Result r = Measure(factor);
    int pop = r.walkers + r.cars;
    char growth[32] = "-";
    if (prev > 0 && prevPop > 0) {
      std::snprintf(growth, sizeof growth, "%.2fx/%.2fx", r.msPerFrame / prev,
                    static_cast<double>(pop) / prevPop);
    }
    std::printf("x%-7d %10d %8d %6d %12.3f %13.1f%% %8s\n", factor, r.districts, r.walkers, r.cars, r.msPerFrame,
                100.0 * r.msPerFrame / 16.7, growth);
    prev = r.msPerFrame;
    prevPop = pop;
  }
  std::printf("growth: frame-time ratio / population ratio per step (close to linear when they match)\n");
  Prefs::SetStore(nullptr);
}
