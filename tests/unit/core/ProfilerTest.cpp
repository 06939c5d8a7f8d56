// The frame profiler: sections get exclusive time (a nested section's time is not its
// parent's), and a system added in the middle of a profiled frame is timed under its own name.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Profiler.h"

namespace vigil::test {
namespace {

const Profiler::Entry* Named(const std::vector<Profiler::Entry>& all, const std::string& name) {
  for (const auto& e : all) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

struct LateSystem : EngineSystem {
  int steps = 0;
  void AfterUpdate(float) override { ++steps; }
  std::string profileName() const override { return "late system"; }
};

// Brings a system in from Update: the fixed set is added at start-up, but nothing stops a
// system being added while a frame runs, and the profiler must not trip over it.
struct AddsASystem : Component {
  void Update() override {
    Engine& e = Engine::Current();
    if (!e.GetSystem<LateSystem>()) e.AddSystem<LateSystem>();
  }
};

class ProfilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Profiler::Reset();
    Profiler::SetEnabled(true);
  }
  void TearDown() override { Profiler::SetEnabled(false); }
};

TEST_F(ProfilerTest, NestedSectionTimeIsNotCountedInItsParent) {
  const int outer = Profiler::Section("test outer"), inner = Profiler::Section("test inner");
  const auto t0 = std::chrono::steady_clock::now();
  {
    ProfileScope a(outer);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    {
      ProfileScope b(inner);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const auto all = Profiler::Totals();
  // However long the sleeps really took, the inner one took at least 20 ms of the whole, and
  // the outer section holds only what is left.
  EXPECT_GE(Named(all, "test inner")->seconds, 0.020);
  EXPECT_LE(Named(all, "test outer")->seconds + Named(all, "test inner")->seconds, wall);
  EXPECT_LE(Named(all, "test outer")->seconds, wall - 0.020);
  EXPECT_EQ(Named(all, "test outer")->calls, 1u);
  EXPECT_EQ(Profiler::Section("test outer"), outer);
}

TEST_F(ProfilerTest, ASystemAddedDuringAProfiledFrameIsTimedUnderItsName) {
  Engine engine;
  engine.CreateObject("Adder")->AddComponent<AddsASystem>();
  engine.Frame(0.02f);
  engine.Frame(0.02f);
  ASSERT_NE(engine.GetSystem<LateSystem>(), nullptr);
  EXPECT_EQ(engine.GetSystem<LateSystem>()->steps, 2);
  const auto all = Profiler::Totals();
  ASSERT_NE(Named(all, "late system"), nullptr);
  // The first frame's AfterUpdate and Render, then the second's FixedStep, AfterUpdate, Render.
  EXPECT_EQ(Named(all, "late system")->calls, 5u);
  ASSERT_NE(Named(all, "game logic"), nullptr);
  EXPECT_GT(Named(all, "game logic")->calls, 0u);
}

}  // namespace
}  // namespace vigil::test
