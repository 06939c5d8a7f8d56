// Two runs of the game scene one after the other in one process, with the same seed and input,
// end in the same state: nothing a run leaves behind in the process (caches, singletons, the
// object registry's slots, what lives for the app run) steers the next one once BeginFreshRun
// has reset it. Benchmarks that play the scene repeatedly rely on it.
#include <gtest/gtest.h>

#include <memory>

#include "game/GameState.h"
#include "platform/SimulationHash.h"
#include "platform/core/Engine.h"
#include "platform/core/StateHash.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

// Five seconds of the game scene headless, the hero walking off and turning.
SimulationHash PlayGameScene() {
  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  BeginFreshRun(7);
  Input::Reset();
  SimulationHash out;
  {
    SystemSettings systems;
    systems.ads.instant = systems.ads.lockstep = true;  // as the headless game runs
    TestEngine engine(VIGIL_ASSETS_DIR, systems);
    EXPECT_TRUE(engine.LoadSceneNow("game"));
    for (int frame = 0; frame < 300; ++frame) {
      Input::BeginFrame();
      if (frame == 30) Input::SetAxes(Input::AxisSource::Script, 0.3f, 1);
      if (frame == 200) Input::AddLook({60, 0});
      engine.Frame(1.f / 60);
    }
    out = SimulationHash::Of(engine);
  }
  Input::Reset();
  Prefs::SetStore(nullptr);
  return out;
}

TEST(SameProcessRuns, GameSceneTwiceGivesTheSameState) {
  const SimulationHash first = PlayGameScene();
  const SimulationHash second = PlayGameScene();
  for (size_t i = 0; i < first.parts.size(); ++i) {
    EXPECT_EQ(StateHash::Hex(first.parts[i]), StateHash::Hex(second.parts[i]))
        << SimulationHash::kCategories[i] << " differ";
  }
}

}  // namespace
}  // namespace vigil::test
