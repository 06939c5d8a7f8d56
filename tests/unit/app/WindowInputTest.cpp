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
  EXPECT_TRUE(Input::GetAction(Action::Fight));  // the pad's A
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

// The keys of the action map reach the game as its actions; the window's own chords (F11,
// Alt+Return) toggle fullscreen, and Alt+Return is then not also Return.
TEST(WindowInput, KeysAndPadButtonsMakeTheirActionsAndTheFullscreenChordsToggle) {
  Input::Reset();
  TestEngine engine;
  WindowInput input(engine, engine.GetSystem<UiSystem>());
  int toggles = 0;
  input.SetFullscreenToggle([&] { ++toggles; });
  struct Case {
    const char* what;
    WindowEvent event;
    int toggles;
    Key key;        // held after the event (Key::Count: none of interest)
    Action action;  // down this frame (Action::Count: none)
  };
  const Case cases[] = {
      {"F11", {T::Key, SDL_SCANCODE_F11, true, 0}, 1, Key::F11, Action::Fullscreen},
      {"F11 let go", {T::Key, SDL_SCANCODE_F11, false, 0}, 0, Key::Count, Action::Count},
      {"Alt+Return", {T::Key, SDL_SCANCODE_RETURN, true, KMOD_LALT}, 1, Key::Count, Action::Count},
      {"Return", {T::Key, SDL_SCANCODE_RETURN, true, 0}, 0, Key::Return, Action::Count},
      {"Space", {T::Key, SDL_SCANCODE_SPACE, true, 0}, 0, Key::Space, Action::Fight},
      {"the pad's A", {T::PadButton, SDL_CONTROLLER_BUTTON_A, true}, 0, Key::Count, Action::Fight},
      {"the pad's B", {T::PadButton, SDL_CONTROLLER_BUTTON_B, true}, 0, Key::Count, Action::Back},
      {"V", {T::Key, SDL_SCANCODE_V, true, 0}, 0, Key::V, Action::Hook},
      {"the right arrow", {T::Key, SDL_SCANCODE_RIGHT, true, 0}, 0, Key::Right, Action::MoveRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input::Reset();
    const int before = toggles;
    input.Apply(c.event);
    EXPECT_EQ(toggles - before, c.toggles);
    if (c.key != Key::Count) EXPECT_TRUE(Input::GetKey(c.key));
    for (int a = 0; a < static_cast<int>(Action::Count); ++a) {
      // Fullscreen is the window's: Input reads F11's plain chord as its action too.
      EXPECT_EQ(Input::GetActionDown(static_cast<Action>(a)), static_cast<Action>(a) == c.action)
          << BindingOf(static_cast<Action>(a)).name;
    }
  }
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1) << "the Move actions make the keyboard axes";
  Input::Reset();
}

}  // namespace
}  // namespace vigil::test
