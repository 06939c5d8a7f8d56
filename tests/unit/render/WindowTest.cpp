/*
 * Pushes SDL events at a window and checks what comes out: pause notices, sleep, a checkpointed
 * store, released glyph caches, keyboard axes and the Back action. Tests on the fixture open a
 * window, queue events and then call PumpEvents, because nothing is handled before the pump runs.
 * The rest stand alone: one checks how window sizes are resolved, one reads only environment
 * variables, and one opens a window on a real X11 screen when VIGIL_XVFB is set. The
 * run-in-background setting and the environment outlive a test, so the tests that change them set
 * them back at their end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "unit/prefs/TempDir.h"
#include "unit/render/RenderFixture.h"

namespace vigil::test {
namespace {

class WindowTest : public RenderFixture {
 protected:
  // Only queues the event; a later PumpEvents handles it. SDL gives app events no payload, so the
  // window fields matter for SDL_WINDOWEVENT alone, where the id ties the event to the window
  // under test.
  void Push(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.event = windowEvent;
    e.window.windowID = window->sdlWindowId();
    SDL_PushEvent(&e);
  }
  // Keeps each notice in order of arrival, so a repeated notice shows up and not just a wrong
  // final state.
  struct Listener : Object {
    std::vector<bool> notices;
    void OnPause(bool p) { notices.push_back(p); }
  };
};

TEST_F(WindowTest, MinimisingFocusAndBackgroundBecomeOnePauseNoticeEach) {
  Open();
  Listener l;
  engine->applicationPause.Subscribe(&l, &Listener::OnPause);
  // Both events are queued before a single pump, so the notices have to be merged by reason and
  // not by event.
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
  Push(SDL_APP_WILLENTERBACKGROUND);
  EXPECT_TRUE(window->PumpEvents());
  EXPECT_EQ(l.notices, std::vector<bool>{true}) << "two reasons, one notice";
  // Restoring takes away one of the two reasons. The resume notice is due when the last one goes,
  // which the foreground event below brings about.
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
  window->PumpEvents();
  EXPECT_EQ(l.notices, std::vector<bool>{true}) << "still in the background";
  Push(SDL_APP_DIDENTERFOREGROUND);
  window->PumpEvents();
  EXPECT_EQ(l.notices, (std::vector<bool>{true, false}));
  Push(SDL_QUIT);
  EXPECT_FALSE(window->PumpEvents()) << "closing the window ends the loop";
}

TEST_F(WindowTest, MinimisedHiddenOrInTheBackgroundTheLoopSleeps) {
  Open();
  struct Case {
    const char* what;
    Uint32 type;
    Uint8 away, back;  // window events, for SDL_WINDOWEVENT
    bool runInBackground;
    bool asleep;
  };
  // The rows keep two states apart: paused, which sends a notice, and asleep, which stops frames.
  // Run-in-background keeps a minimised window awake, but not an app the system has put in the
  // background.
  const Case cases[] = {
      {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, false, true},
      {"hidden", SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, false, true},
      {"focus lost: a notice, frames go on", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST,
       SDL_WINDOWEVENT_FOCUS_GAINED, false, false},
      {"minimised, run in background", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED,
       SDL_WINDOWEVENT_RESTORED, true, false},
      {"app in the background", SDL_APP_WILLENTERBACKGROUND, 0, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the event, since the setting takes part in what the window decides when it goes
    // away.
    Device::SetRunInBackground(c.runInBackground);
    Push(c.type, c.away);
    window->PumpEvents();
    EXPECT_EQ(window->asleep(), c.asleep);
    // Works out to true for all five rows: focus loss would be let off only with run-in-background
    // on, and that row has it off. A minimised window that runs on is therefore paused yet awake.
    EXPECT_EQ(window->paused(), c.type != SDL_WINDOWEVENT || c.away != SDL_WINDOWEVENT_FOCUS_LOST ||
                                    !c.runInBackground);
    // Window rows return with their paired window event; the app row returns with the foreground
    // event, for which the 0 in back means nothing. Either way the next row starts awake and
    // unpaused.
    Push(c.type == SDL_WINDOWEVENT ? c.type : Uint32(SDL_APP_DIDENTERFOREGROUND), c.back);
    window->PumpEvents();
    EXPECT_FALSE(window->asleep());
    EXPECT_FALSE(window->paused());
  }
  // The setting is global, so left on it would change how later tests sleep.
  Device::SetRunInBackground(false);
}

TEST_F(WindowTest, GoingToTheBackgroundOrBeingEndedCheckpointsTheStore) {
  // What a phone's system sends: the app goes to the background, and later it is ended.
  Open();
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  auto store = PrefStore::Open(path);
  AttachCheckpointOnPause(*engine, *store);
  // SQLite keeps its write-ahead log beside the database under the same name plus "-wal". A size
  // that cannot be read counts as 0, so a removed log passes just as an emptied one does.
  auto walBytes = [&] {
    std::error_code ec;
    auto n = std::filesystem::file_size(path + "-wal", ec);
    return ec ? 0 : n;
  };
  struct Case {
    const char* what;
    Uint32 away;
    bool windowStaysOpen;
  };
  for (const Case& c : {Case{"background", SDL_APP_WILLENTERBACKGROUND, true},
                        Case{"terminating", SDL_APP_TERMINATING, false}}) {
    SCOPED_TRACE(c.what);
    // Written anew in each round, because the checkpoint of the round before emptied the log. The
    // last value is 49 both times.
    for (int i = 0; i < 50; ++i) store->SetInt("Money", i);
    ASSERT_GT(walBytes(), 0u) << "committed writes wait in the log";
    Push(c.away);
    EXPECT_EQ(window->PumpEvents(), c.windowStaysOpen);
    EXPECT_TRUE(window->paused());
    EXPECT_EQ(walBytes(), 0u) << "the log is in the main file, synced";
    // Ends the pause of the background round, so that the terminating event is a fresh pause and
    // not a second reason for the same one.
    Push(SDL_APP_DIDENTERFOREGROUND);
    window->PumpEvents();
  }
  // The engine belongs to the fixture and outlives the local store, so the hook must go before the
  // store does.
  DetachCheckpointOnPause(*engine, *store);
  EXPECT_EQ(PrefStore::Open(path)->GetInt("Money"), 49);
}

TEST_F(WindowTest, LowMemoryDropsTheGlyphCachesAndTextStillDraws) {
  Open(320, 180);
  Load(R"({"objects": [{"name": "HUD", "components": [{"type": "RectTransform"},
      {"type": "Canvas", "referenceResolution": [320, 180]}], "children": [
      {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [300, 160]},
        {"type": "Text", "text": "WWWW", "fontSize": 120, "color": [1, 1, 1, 1]}]}]}]})");
  Frame();
  // Share of bright pixels over the whole 320x180 frame, which here measures how much of the white
  // label was drawn.
  auto lit = [&] { return Shot().Share(0, 0, 320, 180, Bright); };
  const double before = lit();
  ASSERT_GT(before, 0.05) << "the label is drawn";
  // Empties the log first, so only lines written while handling the event can satisfy the checks.
  Log::ClearRing();
  Push(SDL_APP_LOWMEMORY);
  window->PumpEvents();
  EXPECT_TRUE(Log::Contains("low memory: released")) << Log::Recent(1).back();
  EXPECT_TRUE(Log::Contains("UiSystem")) << "the glyph atlas was held and went";
  engine->Frame(1.f / 60);
  // The tolerance is a share of the frame: 0.002 of 57600 pixels is about 115 pixels.
  EXPECT_NEAR(lit(), before, 0.002) << "glyphs raster again when next drawn";
}

// The first scene loads on a thread of its own while the window and its driver start; Create
// returns once both are done, and a fault thrown by that work comes back to the caller.
TEST_F(WindowTest, WorkGivenToTheOpeningRunsBesideItAndItsFaultComesBack) {
  Open();  // SDL and the driver loaded as for every window of the run
  // A window adds its renderer to its engine: each window here gets an engine of its own.
  auto freshEngine = [&] {
    // The window goes before the engine it was created on, as it reports to that engine while it
    // lives.
    window.reset();
    engine.reset();
    engine = std::make_unique<TestEngine>();
  };
  freshEngine();
  WindowOptions o;
  o.width = 320;
  o.height = 180;
  o.offscreen = true;
  o.vsync = false;
  o.fpsCap = 0;
  std::string err;
  std::thread::id ranOn;
  bool loaded = false;
  // The work writes ranOn and loaded from another thread with no lock. Reading them below is in
  // order only because Create does not return before the work has finished.
  window = Window::Create(*engine, o, err, [&] {
    ranOn = std::this_thread::get_id();
    loaded = engine->LoadSceneFromJson(SceneWithCamera(""), "test-scene");
  });
  ASSERT_TRUE(window) << err;
  EXPECT_TRUE(loaded);
  EXPECT_NE(ranOn, std::this_thread::get_id());
  Frame();
  EXPECT_TRUE(rs().drewFrame()) << "the renderer came after the scene and draws it";
  freshEngine();
  // An exception that escapes a thread's function ends the process, so this passes only if Create
  // carries the fault over to the calling thread.
  EXPECT_THROW(Window::Create(*engine, o, err, [] { throw std::runtime_error("bad scene"); }),
               std::runtime_error);
}

TEST(WindowSizes, TheWindowSystemsSizeWinsOverSdls) {
  struct Case {
    const char* what;
    int sdl[4];     // SDL's window points and drawable pixels
    int system[2];  // the window system's window size; 0: could not ask
    WindowSizes want;
  };
  // In the high-DPI row SDL has 4800 / 2400 = 2 pixels a point, so the system's 1280x720 points
  // become 2560x1440 pixels. Sizes of 0 are raised to 1, and overruled is set only where the
  // system's answer differs from SDL's.
  const Case cases[] = {
      {"nobody to ask", {2400, 1080, 2400, 1080}, {0, 0}, {2400, 1080, 2400, 1080, false}},
      {"both agree", {1280, 720, 1280, 720}, {1280, 720}, {1280, 720, 1280, 720, false}},
      {"fullscreen that no window manager carried out", {2400, 1080, 2400, 1080}, {1280, 720},
       {1280, 720, 1280, 720, true}},
      {"high-DPI keeps its pixels per point", {2400, 1080, 4800, 2160}, {1280, 720},
       {1280, 720, 2560, 1440, true}},
      {"SDL reports nothing sensible", {0, 0, 0, 0}, {0, 0}, {1, 1, 1, 1, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowSizes s = ResolveWindowSizes(c.sdl[0], c.sdl[1], c.sdl[2], c.sdl[3], c.system[0], c.system[1]);
    EXPECT_EQ(s.winW, c.want.winW);
    EXPECT_EQ(s.winH, c.want.winH);
    EXPECT_EQ(s.drawW, c.want.drawW);
    EXPECT_EQ(s.drawH, c.want.drawH);
    EXPECT_EQ(s.overruled, c.want.overruled);
  }
}

// A real X11 window on a 2400x1080 virtual screen with no window manager, where a fullscreen
// request resizes nothing. Run by the window_fullscreen_xvfb test (under xvfb-run), skipped
// elsewhere so that it never throws a developer's desktop into fullscreen.
TEST(WindowOnX11, FullscreenThatIsNotHonouredKeepsTheRealSize) {
  if (!std::getenv("VIGIL_XVFB")) GTEST_SKIP() << "runs under xvfb-run (window_fullscreen_xvfb)";
  Input::Reset();
  TestEngine engine;
  WindowOptions o;
  o.vsync = false;
  o.fpsCap = 0;
  std::string err;
  auto window = Window::Create(engine, o, err);
  ASSERT_TRUE(window) << err;
  auto& ui = *engine.GetSystem<UiSystem>();
  // The X server answers requests in its own time, so the loop runs 30 frames with 5 ms between
  // them, at least 150 ms, before sizes are read.
  auto settle = [&] {
    for (int i = 0; i < 30; ++i) {
      Input::BeginFrame();
      window->PumpEvents();
      engine.Frame(1.f / 60);
      window->Present();
      SDL_Delay(5);
    }
  };
  settle();
  // The second round shows that leaving fullscreen left no stale size behind.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    window->SetFullscreen(true);
    settle();
    // The flag follows the request even though the size does not change.
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(window->drawableWidth(), 1280);
    EXPECT_EQ(window->drawableHeight(), 720);
    EXPECT_EQ(ui.screenWidth(), 1280);
    EXPECT_EQ(ui.screenHeight(), 720);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(window->renderer().ReadPixels(px, w, h));
    EXPECT_EQ(w, 1280) << "the frame is drawn at the window's real size";
    EXPECT_EQ(h, 720);
    window->SetFullscreen(false);
    settle();
    EXPECT_EQ(window->drawableWidth(), 1280);
    EXPECT_EQ(ui.screenHeight(), 720);
  }
}

TEST_F(WindowTest, KeysFeedInputAndTheKeyboardAxes) {
  Open();
  // Fills in the scancode alone; the repeat field stays 0, so the event is a first press and not
  // auto-repeat.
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
  // An axis follows the keys held down: with W up, Vertical falls back to 0.
  Input::BeginFrame();
  key(SDL_SCANCODE_W, false);
  window->PumpEvents();
  EXPECT_EQ(Input::GetAxis("Vertical"), 0);
}

TEST_F(WindowTest, TheBackKeyOfAPhoneAPadOrAKeyboardIsTheBackAction) {
  Open();
  struct Case {
    const char* what;
    Uint32 down, up;
    int code;  // scancode or pad button
  };
  const Case cases[] = {
      {"Android's back key", SDL_KEYDOWN, SDL_KEYUP, SDL_SCANCODE_AC_BACK},
      {"Escape", SDL_KEYDOWN, SDL_KEYUP, SDL_SCANCODE_ESCAPE},
      {"the pad's Back", SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_BACK},
      {"the pad's B", SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Press and release each get a frame of their own, because the down and up answers hold only
    // for the frame in which the event came.
    for (Uint32 type : {c.down, c.up}) {
      Input::BeginFrame();
      SDL_Event e{};
      e.type = type;
      // SDL_Event is a union, so the code must go into the member that matches the event type.
      if (type == SDL_KEYDOWN || type == SDL_KEYUP)
        e.key.keysym.scancode = static_cast<SDL_Scancode>(c.code);
      else
        e.cbutton.button = static_cast<Uint8>(c.code);
      SDL_PushEvent(&e);
      window->PumpEvents();
      EXPECT_EQ(Input::GetActionDown(Action::Back), type == c.down);
      EXPECT_EQ(Input::GetActionUp(Action::Back), type == c.up);
    }
  }
}

TEST(WindowDisplay, ADisplayOrTheOffscreenDriverIsNeeded) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* driver;
    bool available;
  };
  // A null value removes the variable altogether.
  auto set = [](const char* name, const char* v) {
    if (v)
      setenv(name, v, 1);
    else
      unsetenv(name);
  };
  const char* saved[3] = {std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                          std::getenv("SDL_VIDEODRIVER")};
  // Copies are taken because setenv and unsetenv may invalidate the pointers getenv returned.
  // Afterwards those pointers serve only to tell a variable that was set from one that was not.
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
