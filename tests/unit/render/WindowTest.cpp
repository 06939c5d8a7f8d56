#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/input/Input.h"
#include "unit/render/RenderFixture.h"

namespace vigil::test {
namespace {

class WindowTest : public RenderFixture {
 protected:
  void Push(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.event = windowEvent;
    SDL_PushEvent(&e);
  }
  struct Listener : Object {
    std::vector<bool> notices;
    void OnPause(bool p) { notices.push_back(p); }
  };
};

TEST_F(WindowTest, MinimisingFocusAndBackgroundBecomeOnePauseNoticeEach) {
  Open();
  Listener l;
  engine->applicationPause.Subscribe(&l, &Listener::OnPause);
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
  Push(SDL_APP_WILLENTERBACKGROUND);
  EXPECT_TRUE(window->PumpEvents());
  EXPECT_EQ(l.notices, std::vector<bool>{true}) << "two reasons, one notice";
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
  window->PumpEvents();
  EXPECT_EQ(l.notices, std::vector<bool>{true}) << "still in the background";
  Push(SDL_APP_DIDENTERFOREGROUND);
  window->PumpEvents();
  EXPECT_EQ(l.notices, (std::vector<bool>{true, false}));
  Push(SDL_QUIT);
  EXPECT_FALSE(window->PumpEvents()) << "closing the window ends the loop";
}

TEST_F(WindowTest, KeysFeedInputAndTheKeyboardAxes) {
  Open();
  auto key = [](SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
  };
  Input::BeginFrame();
  key(SDL_SCANCODE_W, true);
  key(SDL_SCANCODE_LEFT, true);
  key(SDL_SCANCODE_ESCAPE, true);
  window->PumpEvents();
  EXPECT_EQ(Input::GetAxis("Vertical"), 1);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1);
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  Input::BeginFrame();
  key(SDL_SCANCODE_W, false);
  window->PumpEvents();
  EXPECT_EQ(Input::GetAxis("Vertical"), 0);
}

TEST(WindowDisplay, ADisplayOrTheOffscreenDriverIsNeeded) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* driver;
    bool available;
  };
  auto set = [](const char* name, const char* v) {
    if (v)
      setenv(name, v, 1);
    else
      unsetenv(name);
  };
  const char* saved[3] = {std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                          std::getenv("SDL_VIDEODRIVER")};
  std::string keep[3];
  for (int i = 0; i < 3; ++i) keep[i] = saved[i] ? saved[i] : "";
  for (const Case& c :
       {Case{nullptr, nullptr, nullptr, false}, Case{"", nullptr, nullptr, false},
        Case{":0", nullptr, nullptr, true}, Case{nullptr, "wayland-0", nullptr, true},
        Case{nullptr, nullptr, "offscreen", true}, Case{nullptr, nullptr, "x11", false}}) {
    set("DISPLAY", c.display);
    set("WAYLAND_DISPLAY", c.wayland);
    set("SDL_VIDEODRIVER", c.driver);
    EXPECT_EQ(Window::DisplayAvailable(), c.available)
        << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
        << (c.driver ? c.driver : "-");
  }
  const char* names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  for (int i = 0; i < 3; ++i) set(names[i], saved[i] ? keep[i].c_str() : nullptr);
}

}  // namespace
}  // namespace vigil::test
