// Update dispatch through the engine's step list against a plain loop of virtual calls over
// the same objects. Prints the ratio (goal: at most 1.5x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"

namespace {

constexpr int kCount = 10000;

struct Spinner : vigil::Component {
  float angle = 0;
  void Update() override { angle += 0.5f; }
};

double g_engineNs = 0, g_plainNs = 0;

void EngineDispatch(benchmark::State& state) {
  vigil::Engine engine;
  for (int i = 0; i < kCount; ++i) engine.CreateObject("s")->AddComponent<Spinner>();
  engine.SetTimeScale(0);  // no fixed steps: the frame is the update pass alone
  engine.Frame(0.016f);
  for (auto _ : state) engine.Frame(0.016f);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(kCount), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

// The same components, called through a bare loop of virtual calls.
void PlainLoop(benchmark::State& state) {
  vigil::Engine engine;
  std::vector<vigil::Component*> objs;
  for (int i = 0; i < kCount; ++i) objs.push_back(engine.CreateObject("s")->AddComponent<Spinner>());
  for (auto _ : state) {
    for (vigil::Component* o : objs) o->Update();
    benchmark::ClobberMemory();
  }
}

class Collect : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (auto& r : runs) {
      double ns = r.GetAdjustedRealTime();
      if (r.benchmark_name().find("EngineDispatch") != std::string::npos) g_engineNs = ns;
      if (r.benchmark_name().find("PlainLoop") != std::string::npos) g_plainNs = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

BENCHMARK(EngineDispatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (g_plainNs > 0) {
    std::printf("update dispatch over %d components: engine frame / plain virtual loop = %.2fx (goal <= 1.5x)\n",
                kCount, g_engineNs / g_plainNs);
  }
  benchmark::Shutdown();
}
