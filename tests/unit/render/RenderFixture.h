#pragma once
// A window on SDL's offscreen driver (Mesa's software GLES) with an engine and a scene from a
// JSON string; frames are stepped by hand and pixels read back from the last frame.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/Window.h"
#include "support/TestEngine.h"

namespace vigil::test {

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top
  // (x, y) with y counted from the bottom, as screen positions are.
  const uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) +
                  static_cast<size_t>(x)) *
                 4];
  }
  // Share of pixels in [x0, x1) x [y0, y1) (bottom-left origin) for which `pred` holds.
  template <class P>
  double Share(int x0, int y0, int x1, int y1, P pred) const {
    long hit = 0, all = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
        ++all;
        if (pred(at(x, y))) ++hit;
      }
    }
    return all ? static_cast<double>(hit) / static_cast<double>(all) : 0;
  }
};

inline bool Bright(const uint8_t* p) { return p[0] > 128 && p[1] > 128 && p[2] > 128; }

class RenderFixture : public ::testing::Test {
 protected:
  // `assets`: the assets folder for scenes that load templates and meshes (none by default).
  void Open(int w = 320, int h = 180, const std::string& assets = {}) {
    // SDL's video and GL library stay loaded for the whole test run, so Mesa's driver is not
    // unloaded between windows (and the leak checker can still name it at exit).
    static const bool videoHeld = [] {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    }();
    (void)videoHeld;
    Input::Reset();
    engine = std::make_unique<TestEngine>(assets);
    WindowOptions o;
    o.width = w;
    o.height = h;
    o.offscreen = true;
    o.vsync = false;
    o.fpsCap = 0;
    std::string err;
    window = Window::Create(*engine, o, err);
    ASSERT_TRUE(window) << err;
  }
  void Load(const std::string& json) {
    bool ok = engine->LoadSceneFromJson(json, "test-scene");
    auto log = Log::Recent(3);
    ASSERT_TRUE(ok) << (log.empty() ? "" : log.back());
  }
  void Frame() {
    Input::BeginFrame();
    window->PumpEvents();
    engine->Frame(1.f / 60);
  }
  Pixels Shot() {
    Pixels p;
    EXPECT_TRUE(window->renderer().ReadPixels(p.rgba, p.width, p.height));
    return p;
  }
  UiSystem& ui() { return *engine->GetSystem<UiSystem>(); }
  RenderSystem& rs() { return window->renderer(); }
  void TearDown() override {
    window.reset();
    engine.reset();
    Input::Reset();
  }

  std::unique_ptr<TestEngine> engine;
  std::unique_ptr<Window> window;
};

// A camera at (0, 0, -5) looking along +Z at the origin, then `objects` (JSON, comma-led).
inline std::string SceneWithCamera(const std::string& objects) {
  return R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -5]},
     "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": [0, 0, 0, 1]}]})" +
         objects + "]}";
}

}  // namespace vigil::test
