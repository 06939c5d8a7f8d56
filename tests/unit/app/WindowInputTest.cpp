// WindowInput hands its tap (the run's record) exactly the events it acts on: what changes
// nothing stays out of a record, and what it acts on reaches the game as the window's own path
// did.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/WindowInput.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

using T = WindowEvent::Type;

TEST(WindowInput, OnlyWhatItActsOnReachesTheRecord) {
  Input::Reset();
  Device::Reset();
  TestEngine engine;
  WindowInput input(engine, engine.GetSystem<UiSystem>());
  std::vector<WindowEvent> tapped;
  input.SetTap([&](const WindowEvent& e) { tapped.push_back(e); });
  input.SetSizes(1280, 720, 1280, 720);
  input.SetSizes(1280, 720, 1280, 720);  // unchanged: no second size

  struct Case {
    WindowEvent event;
    bool recorded;
  };
  const Case cases[] = {
      {{T::MouseMove, 0, false, 0, 10, 10}, false},                 // no button held
      {{T::MouseDown, SDL_BUTTON_RIGHT, false, 0, 10, 10}, false},  // only the left one
      {{T::MouseUp, SDL_BUTTON_LEFT, false, 0, 10, 10}, false},     // never went down
      {{T::Key, SDL_SCANCODE_Z, true, 0}, false},                   // not a game key
      {{T::Key, SDL_SCANCODE_W, true, 0}, true},
      {{T::MouseDown, SDL_BUTTON_LEFT, false, 0, 10, 10}, true},
      {{T::MouseMove, 0, false, 0, 20, 10}, true},
      {{T::MouseUp, SDL_BUTTON_LEFT, false, 0, 20, 10}, true},
      {{T::PadSticks, 0, false, 0, 0.5f, 0, 0, 0}, true},
      {{T::PadSticks, 0, false, 0, 0.5f, 0, 0, 0}, false},    // the same sticks again
      {{T::PadSticks, 0, false, 0, 0.5f, 0, 1.5f, 0}, true},  // a look this pass
      {{T::PadButton, SDL_CONTROLLER_BUTTON_X, true}, false},
      {{T::PadButton, SDL_CONTROLLER_BUTTON_A, true}, true},
  };
  for (const Case& c : cases) {
    const size_t before = tapped.size();
    input.Apply(c.event);
    EXPECT_EQ(tapped.size() - before, c.recorded ? 1u : 0u)
        << static_cast<int>(c.event.type) << " " << c.event.code;
  }
  EXPECT_EQ(tapped.front().type, T::Size);
  EXPECT_EQ(std::count_if(tapped.begin(), tapped.end(),
                          [](const WindowEvent& e) { return e.type == T::Size; }),
            1);
  EXPECT_TRUE(Input::GetKey(Key::W));
  EXPECT_EQ(Input::GetAxis("Vertical"), 1);  // the keyboard axes follow the keys
  EXPECT_TRUE(Input::GetKey(Key::Space));    // the pad's A
  Input::BeginFrame();                       // the mouse drag above turned the view too
  input.Apply({T::PadSticks, 0, false, 0, 0.5f, 0, 2, -1});
  EXPECT_EQ(Input::LookDelta(), Vec2(2, -1));

  // Focus loss pauses only an app that does not run in the background.
  Device::SetRunInBackground(true);
  const size_t before = tapped.size();
  input.Apply({T::Window, WindowEvent::FocusLost});
  EXPECT_EQ(tapped.size(), before);
  EXPECT_FALSE(input.paused());
  Device::SetRunInBackground(false);
  input.Apply({T::Window, WindowEvent::Minimised});
  EXPECT_TRUE(input.paused());
  EXPECT_TRUE(input.asleep());
  input.Apply({T::Window, WindowEvent::Restored});
  EXPECT_FALSE(input.asleep());
  Input::Reset();
  Device::Reset();
}

}  // namespace
}  // namespace vigil::test
