// A lost GL context in the middle of the game (Android gives SDL_RENDER_DEVICE_RESET after a
// long background): the window makes a new context, every GPU object (meshes, static batches,
// textures, shaders, the glyph atlas, the HUD's images) is made again, and the next frame looks as
// the last one before the loss did.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Random.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Gl.h"
#include "unit/render/RenderFixture.h"

namespace vigil::test {
namespace {

class ContextLossTest : public RenderFixture {
 protected:
  void TearDown() override {
    RenderFixture::TearDown();
    Prefs::SetStore(nullptr);
  }
  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
};

TEST_F(ContextLossTest, TheGameLooksTheSameAfterItsContextIsMadeAgain) {
  Prefs::SetStore(store.get());
  Prefs::SetInt("CurQuest", 2);  // free roaming: no mission window over the street
  Random::Seed(3);
  Open(480, 270, VIGIL_ASSETS_DIR);
  ASSERT_TRUE(engine->LoadSceneNow("game"));
  // Some play first: the hero walks off, the city's people and cars move.
  Input::SetAxes(Input::AxisSource::Script, 0.2f, 1);
  for (int i = 0; i < 60; ++i) Frame();
  Input::SetAxes(Input::AxisSource::Script, 0, 0);
  // Then the same moment drawn twice: time stands still while the context goes.
  engine->SetTimeScale(0);
  Frame();
  Frame();
  const Pixels before = Shot();
  const uint64_t epoch = gl::Epoch();

  SDL_Event e{};
  e.type = SDL_RENDER_DEVICE_RESET;
  SDL_PushEvent(&e);
  Frame();
  EXPECT_GT(gl::Epoch(), epoch) << "a new context was made";
  const Pixels after = Shot();

  ASSERT_EQ(after.width, before.width);
  ASSERT_EQ(after.height, before.height);
  long far = 0;
  double sum = 0;
  const size_t n = before.rgba.size();
  for (size_t i = 0; i < n; i += 4) {
    int worst = 0;
    for (size_t c = 0; c < 3; ++c) {
      const int d =
          std::abs(static_cast<int>(before.rgba[i + c]) - static_cast<int>(after.rgba[i + c]));
      worst = std::max(worst, d);
      sum += d;
    }
    if (worst > 24) ++far;
  }
  const double pixels = static_cast<double>(n / 4);
  EXPECT_LT(sum / (pixels * 3), 1.0) << "mean difference per channel";
  EXPECT_LT(static_cast<double>(far) / pixels, 0.005) << "share of pixels that changed visibly";
  // And the picture is the game, not a cleared screen: the HUD's and the city's colours are there.
  EXPECT_GT(after.Share(0, 0, after.width, after.height, Bright), 0.01);
}

}  // namespace
}  // namespace vigil::test
