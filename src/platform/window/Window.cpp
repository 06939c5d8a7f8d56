#include "platform/window/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Gl.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/SystemWindowSize.h"

namespace vigil {

namespace {

// Frames after a fullscreen toggle during which the window system is asked for the real size
// each frame: a window manager carries the request out a little later, and SDL may not tell.
constexpr int kSizeWatchFrames = 60;

// A fraction of full deflection, measured after the raw axis value has been scaled to -1..1.
constexpr float kStickDeadZone = 0.2f;
constexpr float kStickLookSpeed = 180;  // degrees per second at full right-stick deflection

float StickAxis(SDL_GameController* pad, SDL_GameControllerAxis a) {
  float v = static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.f;
  // The raw range reaches -32768, which divided by 32767 falls just below -1.
  v = std::clamp(v, -1.f, 1.f);
  if (std::abs(v) < kStickDeadZone) return 0;
  return (v - std::copysign(kStickDeadZone, v)) / (1 - kStickDeadZone);
}

// SDL's event as the window's own; false for events the game never reads.
bool Translate(const SDL_Event& e, WindowEvent& out) {
  using T = WindowEvent::Type;
  switch (e.type) {
    case SDL_WINDOWEVENT: {
      out.type = T::Window;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
          out.code = WindowEvent::Minimised;
          return true;
        case SDL_WINDOWEVENT_RESTORED:
          out.code = WindowEvent::Restored;
          return true;
        case SDL_WINDOWEVENT_MAXIMIZED:
          out.code = WindowEvent::Maximised;
          return true;
        case SDL_WINDOWEVENT_HIDDEN:
          out.code = WindowEvent::Hidden;
          return true;
        case SDL_WINDOWEVENT_SHOWN:
          out.code = WindowEvent::Shown;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.code = WindowEvent::FocusLost;
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.code = WindowEvent::FocusGained;
          return true;
        default:
          return false;
      }
    }
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      out.type = T::App;
      out.down = e.type == SDL_APP_WILLENTERBACKGROUND;
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return false;  // a held key's repeats change nothing
      out.type = T::Key;
      out.code = e.key.keysym.scancode;
      out.down = e.type == SDL_KEYDOWN;
      out.mods = e.key.keysym.mod;
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      out.type = T::PadButton;
      out.code = e.cbutton.button;
      out.down = e.type == SDL_CONTROLLERBUTTONDOWN;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
      out.code = e.button.button;
      out.x = static_cast<float>(e.button.x);
      out.y = static_cast<float>(e.button.y);
      return true;
    case SDL_MOUSEMOTION:
      out.type = T::MouseMove;
      out.x = static_cast<float>(e.motion.x);
      out.y = static_cast<float>(e.motion.y);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      out.type = e.type == SDL_FINGERDOWN     ? T::FingerDown
                 : e.type == SDL_FINGERMOTION ? T::FingerMove
                                              : T::FingerUp;
      out.touch = e.tfinger.touchId;
      out.finger = e.tfinger.fingerId;
      out.x = e.tfinger.x;
      out.y = e.tfinger.y;
      return true;
    case SDL_APP_LOWMEMORY:
      out.type = T::LowMemory;
      return true;
    default:
      return false;
  }
}

}  // namespace

// Judges by environment variables alone and opens nothing. The offscreen driver needs no display,
// so it passes first; otherwise DISPLAY or WAYLAND_DISPLAY must be set and not empty.
bool Window::DisplayAvailable() {
#if defined(__ANDROID__)
  return true;
#else
  const char* drv = std::getenv("SDL_VIDEODRIVER");
  if (drv && std::string(drv) == "offscreen") return true;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
#endif
}

const char* Window::NoDisplayMessage() {
  return "vigil: no display found. Run it headless (./play --headless), under a virtual display\n"
         "(xvfb-run ./play), or render offscreen (SDL_VIDEODRIVER=offscreen ./play --screenshot "
         "out.png).\n";
}

std::unique_ptr<Window> Window::Create(Engine& engine, const WindowOptions& o, std::string& err,
                                       const std::function<void()>& meanwhile) {
  // The other work runs beside the window's opening; whatever it throws is thrown here, after.
  std::exception_ptr thrown;
  std::thread worker;
  if (meanwhile) {
    worker = std::thread([&meanwhile, &thrown] {
      try {
        meanwhile();
      } catch (...) {
        thrown = std::current_exception();
      }
    });
  }
  std::unique_ptr<Window> w = Open(engine, o, err);
  if (worker.joinable()) worker.join();
  if (thrown) std::rethrow_exception(thrown);
  if (w) w->Attach(engine);
  return w;
}

std::unique_ptr<Window> Window::Open(Engine& engine, const WindowOptions& o, std::string& err) {
  if (o.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as fingers
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Android's back key arrives as SDL_SCANCODE_AC_BACK instead of closing the activity.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    err = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  if (!o.offscreen) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no pad is fine
  std::unique_ptr<Window> w(new Window());
  w->_engine = &engine;
  w->_options = o;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->_window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(o.width, 1), std::max(o.height, 1), flags);
  if (!w->_window) {
    err = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS |
                      (o.offscreen ? 0 : SDL_INIT_GAMECONTROLLER));
    return nullptr;
  }
  w->_fullscreen = o.fullscreen;
  if (!w->MakeContext(err)) return nullptr;
  return w;
}

void Window::Attach(Engine& engine) {
  Window* w = this;
  const WindowOptions& o = _options;
  int drawW = 1, drawH = 1;
  SDL_GL_GetDrawableSize(w->_window, &drawW, &drawH);
  if (!engine.GetSystem<UiSystem>()) engine.AddSystem<UiSystem>(engine, drawW, drawH);
  w->_ui = engine.GetSystem<UiSystem>();
  w->_render = &engine.AddSystem<RenderSystem>(engine, drawW, drawH);
  w->_input = std::make_unique<WindowInput>(engine, w->_ui);
  Window* self = w;
  // A replay's F11 changes nothing by itself: the sizes it brought are in the record.
  if (!o.replaying)
    w->_input->SetFullscreenToggle([self] { self->SetFullscreen(!self->_fullscreen); });
  w->_input->SetResizeListener([self](int dw, int dh) {
    if (self->_render) self->_render->SetScreenSize(dw, dh);
  });
  w->UpdateDrawableSize();
  w->OpenGamepads();
  w->_lastPump = SDL_GetPerformanceCounter();
}

// Also run when the device is reset, so all per-context setup belongs here. The context is made
// current before gl::NewContext and the swap interval calls, as the interval applies to the
// current context.
bool Window::MakeContext(std::string& err) {
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    err = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(_window, _context);
  gl::NewContext();
  // Adaptive vsync first (tears rather than stalls when late), then plain vsync.
  if (_options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  // Set outright, because a driver's default interval may be to wait for vsync.
  if (!_options.vsync) SDL_GL_SetSwapInterval(0);
  return true;
}

Window::~Window() {
  // The engine must still exist: its renderer forgets the GPU objects of this context.
  if (_render) _render->ContextLost();
  if (_ui) _ui->ContextLost();
  if (_pad) SDL_GameControllerClose(_pad);
  if (_context) SDL_GL_DeleteContext(_context);
  gl::NewContext();
  if (_window) SDL_DestroyWindow(_window);
  // SDL counts subsystem starts, so the flags here must match those Create started; the gamepad
  // part was skipped when offscreen.
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS |
                    (_options.offscreen ? 0 : SDL_INIT_GAMECONTROLLER));
}

void Window::UpdateDrawableSize() {
  int winW = 1, winH = 1, drawW = 1, drawH = 1;
  SDL_GetWindowSize(_window, &winW, &winH);
  SDL_GL_GetDrawableSize(_window, &drawW, &drawH);
  WindowSizes s = ResolveWindowSizes(winW, winH, drawW, drawH, 0, 0);
  int sysW = 0, sysH = 0;
  if (SystemWindowSize(_window, sysW, sysH))
    s = ResolveWindowSizes(winW, winH, drawW, drawH, sysW, sysH);
  if (s.overruled != _sizeOverruled) {
    _sizeOverruled = s.overruled;
    if (s.overruled) {
      Log::Info("window: the window system kept the window at " + std::to_string(sysW) + "x" +
                std::to_string(sysH) + " (SDL reports " + std::to_string(winW) + "x" +
                std::to_string(winH) + "); drawing at the real size");
    }
  }
  _winW = s.winW;
  _winH = s.winH;
  _drawW = s.drawW;
  _drawH = s.drawH;
  // A replay's sizes come from its record, not from this window.
  if (!_options.replaying) _input->SetSizes(_winW, _winH, _drawW, _drawH);
}

void Window::ShowRecordedSize(int winW, int winH) {
  if (winW == _winW && winH == _winH) return;
  SDL_SetWindowSize(_window, winW, winH);
  _winW = winW;
  _winH = winH;
}

// Needs no window, just numbers. A system size of zero or less means unknown and keeps SDL's
// sizes. If SDL reports a 1920x1080 window with a 3840x2160 drawable and the system says 1280x720,
// the ratio of 2 is kept and the drawable becomes 2560x1440. Results are at least 1, so later
// divisions by them hold.
WindowSizes ResolveWindowSizes(int sdlWinW, int sdlWinH, int sdlDrawW, int sdlDrawH, int systemW,
                               int systemH) {
  WindowSizes s;
  s.winW = std::max(sdlWinW, 1);
  s.winH = std::max(sdlWinH, 1);
  s.drawW = std::max(sdlDrawW, 1);
  s.drawH = std::max(sdlDrawH, 1);
  if (systemW <= 0 || systemH <= 0 || (systemW == s.winW && systemH == s.winH)) return s;
  // The window system's size wins; the drawable keeps SDL's ratio of pixels to points.
  const double sx = static_cast<double>(s.drawW) / s.winW;
  const double sy = static_cast<double>(s.drawH) / s.winH;
  s.winW = systemW;
  s.winH = systemH;
  s.drawW = std::max(1, static_cast<int>(std::lround(systemW * sx)));
  s.drawH = std::max(1, static_cast<int>(std::lround(systemH * sy)));
  s.overruled = true;
  return s;
}

void Window::SetFullscreen(bool on) {
  if (on == _fullscreen) return;
  // The windowed size must be saved before the switch, because the UpdateDrawableSize call below
  // overwrites _winW and _winH.
  if (on) {
    _windowedW = _winW;
    _windowedH = _winH;
  }
  // On failure _fullscreen keeps its old value, so the next toggle asks for the same change again.
  if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Error(std::string("fullscreen: ") + SDL_GetError());
    return;
  }
  _fullscreen = on;
  // Where the window manager ignored the request, SDL still believes the window has the
  // desktop's size after coming back; giving it the windowed size again puts it right.
  if (!on && _windowedW > 0) SDL_SetWindowSize(_window, _windowedW, _windowedH);
  _sizeWatch = kSizeWatchFrames;
  UpdateDrawableSize();
}

bool Window::asleep() const { return _input->asleep(); }
bool Window::paused() const { return _input->paused(); }

// Passing no event leaves the one that ended the wait in the queue, where PumpEvents then finds
// it.
void Window::WaitForEvents(int timeoutMs) { SDL_WaitEventTimeout(nullptr, timeoutMs); }

// Keeps one pad at a time: the first that opens is used, and further calls do nothing while it is
// held. Offscreen the gamepad subsystem was not started, so there is nothing to list.
void Window::OpenGamepads() {
  if (_pad || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i) && (_pad = SDL_GameControllerOpen(i))) return;
  }
}

void Window::UpdateGamepad(float dt) {
  if (!_pad) return;
  WindowEvent e;
  e.type = WindowEvent::Type::PadSticks;
  if (!SDL_GameControllerGetAttached(_pad)) {
    SDL_GameControllerClose(_pad);
    _pad = nullptr;
    _input->Apply(e);  // both sticks at rest
    return;
  }
  e.x = StickAxis(_pad, SDL_CONTROLLER_AXIS_LEFTX);
  e.y = -StickAxis(_pad, SDL_CONTROLLER_AXIS_LEFTY);  // SDL's y grows downwards
  e.z = StickAxis(_pad, SDL_CONTROLLER_AXIS_RIGHTX) * (kStickLookSpeed * dt);
  e.w = -StickAxis(_pad, SDL_CONTROLLER_AXIS_RIGHTY) * (kStickLookSpeed * dt);
  _input->Apply(e);
}

bool Window::PumpEvents() {
  uint64_t now = SDL_GetPerformanceCounter();
  float dt = static_cast<float>(static_cast<double>(now - _lastPump) /
                                static_cast<double>(SDL_GetPerformanceFrequency()));
  _lastPump = now;
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      open = false;
      _input->Apply(WindowEvent{WindowEvent::Type::Quit});
      continue;
    }
    // Another window's news (one closed before this one opened) is not this window's.
    if (e.type == SDL_WINDOWEVENT && e.window.windowID != SDL_GetWindowID(_window)) continue;
    if (e.type == SDL_APP_TERMINATING) {
      // The system ends the app: pause (stored progress is checkpointed) and quit.
      if (!_options.replaying) {
        WindowEvent away{WindowEvent::Type::App};
        away.down = true;
        _input->Apply(away);
        _input->Apply(WindowEvent{WindowEvent::Type::Quit});
      }
      open = false;
      continue;
    }
    if (e.type == SDL_RENDER_DEVICE_RESET) {
      // The GL context is gone (Android after a long background): make a new one.
      if (_render) _render->ContextLost();
      if (_ui) _ui->ContextLost();
      if (_context) SDL_GL_DeleteContext(_context);
      std::string err;
      if (!MakeContext(err)) Log::Error("window: " + err);
      continue;
    }
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
      OpenGamepads();
      continue;
    }
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                      e.window.event == SDL_WINDOWEVENT_RESIZED)) {
      UpdateDrawableSize();
      continue;
    }
    // A replay's input is the record's: what arrives now is left unread.
    WindowEvent we;
    if (!_options.replaying && Translate(e, we)) _input->Apply(we);
  }
  if (_sizeWatch > 0) {
    --_sizeWatch;
    UpdateDrawableSize();
  }
  // After a long wait (asleep, a stall) the stick must not turn the view by the whole gap.
  if (!_options.replaying) UpdateGamepad(std::min(dt, 0.1f));
  return open;
}

bool Window::fingerDown(int64_t touch, int64_t finger) const {
  return _input->fingerDown(touch, finger);
}

uint32_t Window::sdlWindowId() const { return SDL_GetWindowID(_window); }

// Frame pacing: the cap (30 in battery saver, GraphicsSettings::FrameCap). A frame the renderer
// did not draw (nothing on screen changed: a pause or a menu where nothing moves) is not
// swapped, and then the loop goes round at most idleFps times a second (input is read each
// time round; the wait does not pump events, so the events a record holds keep their frames).
// So does a screen where the game's time stands still (a pause, a window, a dialog) or where
// nothing but the interface is drawn (a menu), even while something on it moves.
void Window::Present() {
  const bool drew = !_render || _render->drewFrame();
  if (drew) {
    SDL_GL_SwapWindow(_window);
    if (_render) _render->FramePresented();
  }
  int cap = GraphicsSettings::FrameCap(_options.fpsCap);
  const bool still = (_engine && _engine->timeScale() == 0) ||
                     (_render && drew && _render->stats().renderersDrawn == 0);
  const bool idle = _options.idleFps > 0 && (!drew || still);
  if (cap > 0 && idle) cap = std::min(cap, _options.idleFps);
  if (cap > 0) {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double frame = 1.0 / cap;
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - _lastPresent) / freq;
    if (_lastPresent != 0 && elapsed < frame) {
      SDL_Delay(static_cast<Uint32>((frame - elapsed) * 1000.0));
    }
  }
  _lastPresent = SDL_GetPerformanceCounter();
}

// Returns false when no render system is attached, as well as when the renderer reports failure.
bool Window::Screenshot(const std::string& pngPath) {
  return _render && _render->Screenshot(pngPath);
}

}  // namespace vigil
