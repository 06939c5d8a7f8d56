#include "platform/window/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

enum PauseReason { kMinimised = 1, kFocus = 2, kBackground = 4, kHidden = 8 };

// Frames after a fullscreen toggle during which the window system is asked for the real size
// each frame: a window manager carries the request out a little later, and SDL may not tell.
constexpr int kSizeWatchFrames = 60;

constexpr float kStickDeadZone = 0.2f;
constexpr float kStickLookSpeed = 180;  // degrees per second at full right-stick deflection

bool KeyFor(SDL_Scancode sc, Key& out) {
  switch (sc) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      out = Key::Escape;
      return true;
    case SDL_SCANCODE_SPACE:
      out = Key::Space;
      return true;
    case SDL_SCANCODE_V:
      out = Key::V;
      return true;
    case SDL_SCANCODE_F:
      out = Key::F;
      return true;
    case SDL_SCANCODE_E:
      out = Key::E;
      return true;
    case SDL_SCANCODE_Q:
      out = Key::Q;
      return true;
    case SDL_SCANCODE_R:
      out = Key::R;
      return true;
    case SDL_SCANCODE_W:
      out = Key::W;
      return true;
    case SDL_SCANCODE_A:
      out = Key::A;
      return true;
    case SDL_SCANCODE_S:
      out = Key::S;
      return true;
    case SDL_SCANCODE_D:
      out = Key::D;
      return true;
    case SDL_SCANCODE_UP:
      out = Key::Up;
      return true;
    case SDL_SCANCODE_DOWN:
      out = Key::Down;
      return true;
    case SDL_SCANCODE_LEFT:
      out = Key::Left;
      return true;
    case SDL_SCANCODE_RIGHT:
      out = Key::Right;
      return true;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      out = Key::Shift;
      return true;
    case SDL_SCANCODE_F3:
      out = Key::F3;
      return true;
    case SDL_SCANCODE_F11:
      out = Key::F11;
      return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      out = Key::Return;
      return true;
    default:
      return false;
  }
}

float StickAxis(SDL_GameController* pad, SDL_GameControllerAxis a) {
  float v = static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.f;
  v = std::clamp(v, -1.f, 1.f);
  if (std::abs(v) < kStickDeadZone) return 0;
  return (v - std::copysign(kStickDeadZone, v)) / (1 - kStickDeadZone);
}

}  // namespace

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

std::unique_ptr<Window> Window::Create(Engine& engine, const WindowOptions& o, std::string& err) {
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
  w->UpdateDrawableSize();
  if (!engine.GetSystem<UiSystem>()) engine.AddSystem<UiSystem>(engine, w->_drawW, w->_drawH);
  w->_ui = engine.GetSystem<UiSystem>();
  w->_render = &engine.AddSystem<RenderSystem>(engine, w->_drawW, w->_drawH);
  w->_ui->SetScreenSize(w->_drawW, w->_drawH);
  w->OpenGamepads();
  w->_lastPump = SDL_GetPerformanceCounter();
  return w;
}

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
  if (s.drawW == _drawW && s.drawH == _drawH) return;
  _drawW = s.drawW;
  _drawH = s.drawH;
  if (_render) _render->SetScreenSize(_drawW, _drawH);
  if (_ui) _ui->SetScreenSize(_drawW, _drawH);
}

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

Vec2 Window::ToPixels(float x, float y) const {
  float sx = static_cast<float>(_drawW) / static_cast<float>(_winW);
  float sy = static_cast<float>(_drawH) / static_cast<float>(_winH);
  return {x * sx, static_cast<float>(_drawH) - y * sy};
}

void Window::SetFullscreen(bool on) {
  if (on == _fullscreen) return;
  if (on) {
    _windowedW = _winW;
    _windowedH = _winH;
  }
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

bool Window::asleep() const {
  if (_pauseReasons & kBackground) return true;  // no surface to draw on (Android)
  return (_pauseReasons & (kMinimised | kHidden)) != 0 && !Device::RunInBackground();
}

void Window::WaitForEvents(int timeoutMs) { SDL_WaitEventTimeout(nullptr, timeoutMs); }

void Window::SetPauseReason(int reason, bool on) {
  bool was = _pauseReasons != 0;
  _pauseReasons = on ? (_pauseReasons | reason) : (_pauseReasons & ~reason);
  bool now = _pauseReasons != 0;
  if (was != now) {
    if (now && _ui) _ui->CancelAllPointers();
    if (now) {
      for (Finger& f : _fingers) f.down = false;
      _mouseDown = false;
    }
    _engine->NotifyApplicationPause(now);
  }
}

void Window::OpenGamepads() {
  if (_pad || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i) && (_pad = SDL_GameControllerOpen(i))) return;
  }
}

void Window::UpdateKeyboardAxes() {
  auto held = [](Key a, Key b) { return Input::GetKey(a) || Input::GetKey(b); };
  float h = (held(Key::D, Key::Right) ? 1.f : 0.f) - (held(Key::A, Key::Left) ? 1.f : 0.f);
  float v = (held(Key::W, Key::Up) ? 1.f : 0.f) - (held(Key::S, Key::Down) ? 1.f : 0.f);
  Input::SetAxes(Input::AxisSource::Keyboard, h, v);
}

void Window::UpdateGamepad(float dt) {
  if (!_pad) return;
  if (!SDL_GameControllerGetAttached(_pad)) {
    SDL_GameControllerClose(_pad);
    _pad = nullptr;
    Input::SetAxes(Input::AxisSource::Gamepad, 0, 0);
    return;
  }
  float h = StickAxis(_pad, SDL_CONTROLLER_AXIS_LEFTX);
  float v = -StickAxis(_pad, SDL_CONTROLLER_AXIS_LEFTY);  // SDL's y grows downwards
  Input::SetAxes(Input::AxisSource::Gamepad, h, v);
  float lx = StickAxis(_pad, SDL_CONTROLLER_AXIS_RIGHTX),
        ly = -StickAxis(_pad, SDL_CONTROLLER_AXIS_RIGHTY);
  if (lx != 0 || ly != 0) Input::AddLook(Vec2(lx, ly) * (kStickLookSpeed * dt));
}

void Window::HandleKey(int scancode, bool down, bool repeat, unsigned mods) {
  auto sc = static_cast<SDL_Scancode>(scancode);
  if (down && !repeat &&
      (sc == SDL_SCANCODE_F11 || (sc == SDL_SCANCODE_RETURN && (mods & KMOD_ALT)))) {
    SetFullscreen(!_fullscreen);
    if (sc == SDL_SCANCODE_RETURN) return;  // Alt+Enter is not also Return
  }
  Key k;
  if (!repeat && KeyFor(sc, k)) {
    Input::SetKey(k, down);
    UpdateKeyboardAxes();
  }
}

bool Window::PumpEvents() {
  uint64_t now = SDL_GetPerformanceCounter();
  float dt = static_cast<float>(static_cast<double>(now - _lastPump) /
                                static_cast<double>(SDL_GetPerformanceFrequency()));
  _lastPump = now;
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        // Another window's news (one closed before this one opened) is not this window's.
        if (e.window.windowID != SDL_GetWindowID(_window)) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            UpdateDrawableSize();
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            SetPauseReason(kMinimised, true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            SetPauseReason(kMinimised, false);
            break;
          case SDL_WINDOWEVENT_HIDDEN:
            SetPauseReason(kHidden, true);
            break;
          case SDL_WINDOWEVENT_SHOWN:
            SetPauseReason(kHidden, false);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!Device::RunInBackground()) SetPauseReason(kFocus, true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetPauseReason(kFocus, false);
            break;
          default:
            break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        SetPauseReason(kBackground, true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetPauseReason(kBackground, false);
        break;
      case SDL_APP_TERMINATING:
        // The system ends the app: pause (stored progress is checkpointed) and quit.
        SetPauseReason(kBackground, true);
        open = false;
        break;
      case SDL_APP_LOWMEMORY:
        _engine->NotifyLowMemory();
        break;
      case SDL_RENDER_DEVICE_RESET: {
        // The GL context is gone (Android after a long background): make a new one.
        if (_render) _render->ContextLost();
        if (_ui) _ui->ContextLost();
        if (_context) SDL_GL_DeleteContext(_context);
        std::string err;
        if (!MakeContext(err)) Log::Error("window: " + err);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        HandleKey(e.key.keysym.scancode, e.type == SDL_KEYDOWN, e.key.repeat != 0,
                  e.key.keysym.mod);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        OpenGamepads();
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK ||
            e.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
          Input::SetKey(Key::Escape, e.type == SDL_CONTROLLERBUTTONDOWN);
        } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
          Input::SetKey(Key::Space, e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && _ui) {
          _mouseDown = true;
          _ui->PointerDown(PointerEventData::kMouse, ToPixels(static_cast<float>(e.button.x),
                                                              static_cast<float>(e.button.y)));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && _ui && _mouseDown) {
          _mouseDown = false;
          _ui->PointerUp(PointerEventData::kMouse,
                         ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
      case SDL_MOUSEMOTION:
        if (_mouseDown && _ui) {
          _ui->PointerMove(PointerEventData::kMouse, ToPixels(static_cast<float>(e.motion.x),
                                                              static_cast<float>(e.motion.y)));
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        HandleFinger(e.type, e.tfinger.touchId, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
        break;
      default:
        break;
    }
  }
  if (_sizeWatch > 0) {
    --_sizeWatch;
    UpdateDrawableSize();
  }
  // After a long wait (asleep, a stall) the stick must not turn the view by the whole gap.
  UpdateGamepad(std::min(dt, 0.1f));
  return open;
}

bool Window::fingerDown(int64_t touch, int64_t finger) const {
  for (const Finger& f : _fingers) {
    if (f.down && f.touch == touch && f.finger == finger) return true;
  }
  return false;
}

uint32_t Window::sdlWindowId() const { return SDL_GetWindowID(_window); }

int Window::FingerSlot(int64_t touch, int64_t finger, bool take) {
  for (int i = 0; i < kMaxFingers; ++i) {
    const Finger& f = _fingers[i];
    if (f.down && f.touch == touch && f.finger == finger) return i;
  }
  if (!take) return -1;
  for (int i = 0; i < kMaxFingers; ++i) {
    if (!_fingers[i].down) {
      _fingers[i] = {touch, finger, true};
      return i;
    }
  }
  return -1;
}

void Window::HandleFinger(unsigned type, int64_t touch, int64_t finger, float x, float y) {
  if (!_ui) return;
  // Finger positions are 0..1 of the window, y downwards; a finger may leave the window.
  Vec2 p(std::clamp(x, 0.f, 1.f) * static_cast<float>(_drawW),
         (1 - std::clamp(y, 0.f, 1.f)) * static_cast<float>(_drawH));
  int id = FingerSlot(touch, finger, type == SDL_FINGERDOWN);
  if (id < 0) {
    if (type == SDL_FINGERDOWN && !_fingerOverflowLogged) {
      _fingerOverflowLogged = true;
      Log::Info("window: more than " + std::to_string(kMaxFingers) +
                " fingers at once; the extra ones are ignored");
    }
    return;
  }
  if (type == SDL_FINGERDOWN) {
    _ui->PointerDown(id, p);
  } else if (type == SDL_FINGERMOTION) {
    _ui->PointerMove(id, p);
  } else {
    _fingers[id].down = false;
    _ui->PointerUp(id, p);
  }
}

// Frame pacing: the cap (30 in battery saver, GraphicsSettings::FrameCap); while game time is
// stopped (paused, a modal window) or the frame showed nothing new, at most idleFps loops a
// second, and the wait ends early when an event comes (input is never late by a frame's wait).
// A frame the renderer did not draw (nothing changed) is not swapped.
void Window::Present() {
  const bool drew = !_render || _render->drewFrame();
  if (drew) {
    SDL_GL_SwapWindow(_window);
    if (_render) _render->FramePresented();
  }
  int cap = GraphicsSettings::FrameCap(_options.fpsCap);
  const bool idle = _options.idleFps > 0 && (!drew || _engine->timeScale() == 0);
  if (cap > 0 && idle) cap = std::min(cap, _options.idleFps);
  if (cap > 0) {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double frame = 1.0 / cap;
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - _lastPresent) / freq;
    if (_lastPresent != 0 && elapsed < frame) {
      const int ms = static_cast<int>((frame - elapsed) * 1000.0);
      if (idle)
        WaitForEvents(ms);
      else
        SDL_Delay(static_cast<Uint32>(ms));
    }
  }
  _lastPresent = SDL_GetPerformanceCounter();
}

bool Window::Screenshot(const std::string& pngPath) {
  return _render && _render->Screenshot(pngPath);
}

}  // namespace vigil
