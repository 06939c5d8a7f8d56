#pragma once
// The game's window and its OpenGL ES 3.0 context (SDL2), and the entry points the app loop
// uses. One Window at a time; main thread only. Destroy the window before its engine.
//
//   if (!headless && !Window::DisplayAvailable()) { /* print how to run; exit 2 */ }
//   std::string err;
//   auto window = Window::Create(engine, WindowOptions{}, err);   // nullptr + err on failure
//   while (!engine.quitRequested()) {
//     Input::BeginFrame();
//     if (!window->PumpEvents()) break;     // the user closed the window
//     if (window->asleep()) { window->WaitForEvents(250); continue; }  // minimised: no frames
//     engine.Frame(dt);                      // RenderSystem::Render draws inside
//     window->Present();                     // swap, then wait out the frame cap
//   }
//   window->Screenshot("last.png");          // --screenshot: the last frame drawn
//
// Create adds a RenderSystem to the engine (and a UiSystem when there is none) sized to the
// drawable. PumpEvents turns SDL's events into WindowEvents and hands them to its WindowInput
// (input()), which feeds Input (keys; WASD/arrows and the gamepad's left stick as the
// Keyboard/Gamepad axes; the right stick as look; Escape, Android's back key (AC_BACK) and the
// gamepad's Back and B buttons as Key::Escape), gives fingers and the left mouse button to the
// UiSystem as pointers (each touch a pointer id 0..kMaxFingers-1 of its own, see below), toggles
// fullscreen on F11 and Alt+Enter (desktop fullscreen), follows resizes and high-DPI drawable
// sizes, and turns minimising, hiding, focus loss (unless Device::RunInBackground) and the app
// entering the background into Engine::NotifyApplicationPause(true) (false on return; one
// notice per change; the app's store checkpoints on it). The system ending the app
// (SDL_APP_TERMINATING) pauses the same way and then PumpEvents returns false; its low-memory
// notice becomes Engine::NotifyLowMemory. A lost GL context (Android) is made again and the
// renderer rebuilds its GPU objects. A window opened for a replay (WindowOptions::replaying)
// reads no input of its own and takes its sizes from the record: the replay feeds input().
//
// Fingers: SDL names a touch by device and finger id, numbers of any size that a phone may
// reuse; each finger going down takes the lowest free pointer id below kMaxFingers and keeps it
// until it lifts. A finger beyond kMaxFingers is ignored (logged once per run), and so is motion
// or lifting of a finger that is not down. Going to the background lets every finger go (the
// system cancels them; their late finger-up events change nothing).
//
// Sizes: the renderer and the UI get the drawable size of the window as the window system
// really holds it (ResolveWindowSizes), read on every size event and for a second after a
// fullscreen toggle, so a fullscreen request that no window manager carried out leaves the
// picture at the window's real size instead of the desktop's.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/window/WindowInput.h"

struct SDL_Window;
typedef void* SDL_GLContext;
struct _SDL_GameController;

namespace vigil {

class Engine;
class RenderSystem;
class UiSystem;

// Window points and drawable pixels from SDL's report and, when it could be asked (> 0), the
// window system's own size in points, which wins where the two differ (`overruled`).
struct WindowSizes {
  int winW = 1, winH = 1, drawW = 1, drawH = 1;
  bool overruled = false;
};
WindowSizes ResolveWindowSizes(int sdlWinW, int sdlWinH, int sdlDrawW, int sdlDrawH, int systemW,
                               int systemH);

struct WindowOptions {
  int width = 1280, height = 720;  // window size in screen points
  bool fullscreen = false;         // desktop fullscreen
  bool vsync = true;
  int fpsCap = 60;         // Present waits so frames are at least 1/fpsCap s apart; 0: none
                           // (30 in battery saver; idleFps while idle, see Present)
  int idleFps = 10;        // loops a second at most while idle; 0: no idle pacing (scripts)
  bool offscreen = false;  // SDL's offscreen video driver (tests, no display needed)
  bool replaying = false;  // input and sizes come from a record, not from this window
  std::string title = "Vigil";
};

class Window {
 public:
  static constexpr int kMaxFingers = WindowInput::kMaxFingers;

  // Opens the window and its GL context and adds the renderer (and the interface system when
  // absent) to `engine`. `meanwhile`, when given, runs on a thread of its own while the window
  // and the GL driver start (tens of ms, more on a real display), typically the first scene's
  // load: it may use the engine, which nothing else touches until it returns, but neither SDL's
  // video nor GL. Create returns once both are done (also when the window failed).
  static std::unique_ptr<Window> Create(Engine& engine, const WindowOptions& options,
                                        std::string& err,
                                        const std::function<void()>& meanwhile = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles every pending event. False when the user asked to close the window.
  bool PumpEvents();
  // Shows the frame drawn by the last Engine::Frame, then waits out the frame cap.
  void Present();
  // PNG of the last frame drawn (drawn again if already presented); false (logged) on failure.
  bool Screenshot(const std::string& pngPath);

  // Whether SDL's finger `finger` of touch device `touch` is down here now (not lifted, not let
  // go by a pause).
  bool fingerDown(int64_t touch, int64_t finger) const;
  uint32_t sdlWindowId() const;

  void SetFullscreen(bool on);
  bool fullscreen() const { return _fullscreen; }
  int drawableWidth() const { return _drawW; }
  int drawableHeight() const { return _drawH; }
  RenderSystem& renderer() { return *_render; }
  bool paused() const;
  // Where the window's events become game input (a replay feeds it the record's events).
  WindowInput& input() { return *_input; }
  // A replay: the window takes the recorded size in points, if the window system lets it.
  void ShowRecordedSize(int winW, int winH);
  // Minimised or hidden (and Device::RunInBackground off), or the app in the background: the
  // loop runs no frames and waits for events instead (WaitForEvents).
  bool asleep() const;
  // Blocks until an event arrives or `timeoutMs` passes; the next PumpEvents handles it.
  void WaitForEvents(int timeoutMs);

  // Whether a window can be shown: on Linux a display (DISPLAY or WAYLAND_DISPLAY) or the
  // offscreen driver asked for with SDL_VIDEODRIVER=offscreen; always true on Android.
  static bool DisplayAvailable();
  // The message the app prints (then exits 2) when there is no display.
  static const char* NoDisplayMessage();

 private:
  // The window and its context (no engine use); then its systems and input on the engine.
  static std::unique_ptr<Window> Open(Engine& engine, const WindowOptions& options,
                                      std::string& err);
  void Attach(Engine& engine);

  Window() = default;
  bool MakeContext(std::string& err);
  void UpdateDrawableSize();
  void UpdateGamepad(float dt);
  void OpenGamepads();

  Engine* _engine = nullptr;
  RenderSystem* _render = nullptr;
  UiSystem* _ui = nullptr;
  SDL_Window* _window = nullptr;
  SDL_GLContext _context = nullptr;
  _SDL_GameController* _pad = nullptr;
  WindowOptions _options;
  bool _fullscreen = false;
  int _drawW = 1, _drawH = 1, _winW = 1, _winH = 1;
  std::unique_ptr<WindowInput> _input;
  int _windowedW = 0, _windowedH = 0;  // window size before going fullscreen
  int _sizeWatch = 0;                  // frames left to re-read the real size after a toggle
  bool _sizeOverruled = false;
  uint64_t _lastPresent = 0;
  uint64_t _lastPump = 0;
};

}  // namespace vigil
