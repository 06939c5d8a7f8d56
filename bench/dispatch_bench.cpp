// Update dispatch through the engine's step list against a plain loop of virtual calls over
// the same objects. Prints the ratio (goal: at most 1.5x).
#include <benchmark/benchmark.h>

#include <algorithm>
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

// Every repetition's time per side; the ratio is taken from their medians, so repetitions
// (--benchmark_repetitions) steady it instead of mixing in their mean and stddev rows.
std::vector<double> g_engineNs, g_plainNs;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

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
    // Single runs arrive as iterations; repetitions reported as aggregates only arrive as
    // mean/median/stddev rows, of which the median is the one to take.
    for (auto& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      const double ns = r.GetAdjustedRealTime();
      const bool engine = r.run_name.function_name.find("EngineDispatch") != std::string::npos;
      const bool plain = r.run_name.function_name.find("PlainLoop") != std::string::npos;
      if (engine) g_engineNs.push_back(ns);
      if (plain) g_plainNs.push_back(ns);
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

// Repeated, so one disturbed run on a busy machine does not make the ratio.
BENCHMARK(EngineDispatch)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double engineNs = Median(g_engineNs), plainNs = Median(g_plainNs);
  if (plainNs > 0) {
    std::printf("update dispatch over %d components (medians of the repetitions): engine frame / plain virtual "
                "loop = %.2fx (goal <= 1.5x)\n",
                kCount, engineNs / plainNs);
  }
  benchmark::Shutdown();
}
