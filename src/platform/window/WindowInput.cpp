/*
 * Turns each WindowEvent into engine, input or UI calls in three stages: Acts decides whether the
 * event can matter, the tap sees it, and Act carries it out. Act relies on Acts having run first,
 * because it uses the UI pointer without checking it for mouse and finger events. Acts in turn
 * reads state that Act leaves behind, such as held pointers and the last stick position, so the
 * two switches must change together. Several causes of a pause share one bit mask, which reaches
 * the engine only as a single paused or running state.
 */
#include "platform/window/WindowInput.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/UiSystem.h"

namespace vigil {

namespace {

// Leaves `out` unset when the scancode has no Key, so callers may read it only after a true
// result.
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

// A key press that makes one of the action's chords: its key, with Alt where the chord asks for
// it (a plain chord takes the key whatever the modifiers).
bool MakesChord(const WindowEvent& e, Action a) {
  Key k;
  if (!e.down || !KeyFor(static_cast<SDL_Scancode>(e.code), k)) return false;
  for (const KeyChord& c : BindingOf(a).keys) {
    // KMOD_ALT covers both Alt keys, so either one completes the chord.
    if (c.key == k && (!c.alt || (e.mods & KMOD_ALT))) return true;
  }
  return false;
}

// The chords with Alt that make a window action; their key then goes no further.
bool IsAltChord(const WindowEvent& e, Action a) {
  Key k;
  if (!e.down || !(e.mods & KMOD_ALT) || !KeyFor(static_cast<SDL_Scancode>(e.code), k)) return false;
  for (const KeyChord& c : BindingOf(a).keys) {
    // Only chords that ask for Alt count: if F11 is bound without it, F11 pressed with Alt held
    // still makes the chord but is not swallowed as an Alt chord.
    if (c.alt && c.key == k) return true;
  }
  return false;
}

bool PadButtonFor(int button, PadButton& out) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      out = PadButton::A;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      out = PadButton::B;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      out = PadButton::Back;
      return true;
    default:
      return false;
  }
}

// Bound to some action in the map.
bool IsBound(PadButton p) {
  for (const ActionBinding& b : ActionMap()) {
    for (PadButton q : b.pad) {
      if (q == p) return true;
    }
  }
  return false;
}

}  // namespace

// Neither pointer is owned, so both objects must outlive this one. With a null `ui`, Acts drops
// all mouse and finger events.
WindowInput::WindowInput(Engine& engine, UiSystem* ui) : _engine(&engine), _ui(ui) {}

bool WindowInput::asleep() const {
  if (_pauseReasons & kBackground) return true;  // no surface to draw on (Android)
  // Focus loss alone pauses without putting the loop to sleep: with only kFocus set, 2 & (1 | 8)
  // is 0.
  return (_pauseReasons & (kMinimised | kHidden)) != 0 && !Device::RunInBackground();
}

void WindowInput::SetSizes(int winW, int winH, int drawW, int drawH) {
  // Compares with the sizes Act stored from the last Size event, so an unchanged size reaches
  // neither the tap nor the listeners.
  if (winW == _winW && winH == _winH && drawW == _drawW && drawH == _drawH) return;
  WindowEvent e;
  e.type = WindowEvent::Type::Size;
  // The event carries sizes as floats, which hold whole numbers exactly up to 16777216.
  e.x = static_cast<float>(winW);
  e.y = static_cast<float>(winH);
  e.z = static_cast<float>(drawW);
  e.w = static_cast<float>(drawH);
  Apply(e);
}

bool WindowInput::Acts(const WindowEvent& e) const {
  using T = WindowEvent::Type;
  switch (e.type) {
    case T::Key: {
      Key k;
      return MakesChord(e, Action::Fullscreen) || KeyFor(static_cast<SDL_Scancode>(e.code), k);
    }
    case T::MouseDown:
      return e.code == SDL_BUTTON_LEFT && _ui;
    case T::MouseUp:
      // A release counts only if its press is still held here. A pause clears _mouseDown, so a
      // release that arrives afterwards is dropped.
      return e.code == SDL_BUTTON_LEFT && _ui && _mouseDown;
    case T::MouseMove:
      return _mouseDown && _ui;
    case T::FingerDown:
      // Passes even when all pointer ids are taken; Finger then ignores the extra touch, but the
      // tap has already seen it.
      return _ui != nullptr;
    case T::FingerMove:
    case T::FingerUp:
      return _ui && FingerSlot(e.touch, e.finger) >= 0;
    case T::PadButton: {
      PadButton b;
      return PadButtonFor(e.code, b) && IsBound(b);
    }
    case T::PadSticks:
      // The left stick is a position, so repeating it changes nothing, while look is an amount per
      // event and counts whenever it is not zero. A stick held at (1, 0) with no look acts once,
      // then again when it returns to (0, 0).
      return e.x != _padH || e.y != _padV || e.z != 0 || e.w != 0;
    case T::Window:
      // Only losing focus depends on the setting. Regaining it always passes, so a kFocus bit set
      // earlier can be cleared even if the setting has changed since.
      return e.code != WindowEvent::FocusLost || !Device::RunInBackground();
    case T::App:
    case T::Size:
    case T::Quit:
    case T::LowMemory:
      return true;
  }
  return false;
}

void WindowInput::Apply(const WindowEvent& e) {
  if (!Acts(e)) return;
  if (_tap) _tap(e);
  Act(e);
}

// Scales window points to drawable pixels: in a window 1280 points wide with 2560 pixels, x = 640
// gives 1280. The lower bound of 1 avoids dividing by zero before the first Size event.
float WindowInput::PixelX(float x) const {
  return x * static_cast<float>(_drawW) / static_cast<float>(std::max(_winW, 1));
}

// Also flips the axis, since events count y from the top and the result counts from the bottom:
// with 720 points and 1440 pixels, y = 180 gives 1440 - 360 = 1080.
float WindowInput::PixelY(float y) const {
  return static_cast<float>(_drawH) -
         y * static_cast<float>(_drawH) / static_cast<float>(std::max(_winH, 1));
}

void WindowInput::Act(const WindowEvent& e) {
  using T = WindowEvent::Type;
  switch (e.type) {
    case T::Key: {
      if (MakesChord(e, Action::Fullscreen)) {
        if (_toggleFullscreen) _toggleFullscreen();
        if (IsAltChord(e, Action::Fullscreen)) return;  // Alt+Return is not also Return
      }
      Key k;
      if (KeyFor(static_cast<SDL_Scancode>(e.code), k)) {
        Input::SetKey(k, e.down);
        // Must follow SetKey, because the axes are worked out from the actions held at that
        // moment.
        UpdateKeyboardAxes();
      }
      return;
    }
    // Pointers go to the UI in its own screen: a tall window's game is letterboxed (GameView).
    case T::MouseDown:
      _mouseDown = true;
      _ui->PointerDown(PointerEventData::kMouse, _ui->FromWindow(Vec2(PixelX(e.x), PixelY(e.y))));
      return;
    case T::MouseUp:
      _mouseDown = false;
      _ui->PointerUp(PointerEventData::kMouse, _ui->FromWindow(Vec2(PixelX(e.x), PixelY(e.y))));
      return;
    case T::MouseMove:
      _ui->PointerMove(PointerEventData::kMouse, _ui->FromWindow(Vec2(PixelX(e.x), PixelY(e.y))));
      return;
    case T::FingerDown:
    case T::FingerMove:
    case T::FingerUp:
      Finger(e);
      return;
    case T::PadButton: {
      PadButton b;
      if (PadButtonFor(e.code, b)) Input::SetPadButton(b, e.down);
      return;
    }
    case T::PadSticks:
      // Kept so that Acts can recognise an unchanged stick next time.
      _padH = e.x;
      _padV = e.y;
      Input::SetAxes(Input::AxisSource::Gamepad, e.x, e.y);
      if (e.z != 0 || e.w != 0) Input::AddLook(Vec2(e.z, e.w));
      return;
    case T::Window:
      switch (static_cast<WindowEvent::WindowChange>(e.code)) {
        case WindowEvent::Minimised:
          SetPauseReason(kMinimised, true);
          return;
        case WindowEvent::Restored:
        // Maximising a minimised window also ends the minimised state, so it clears the same bit.
        case WindowEvent::Maximised:
          SetPauseReason(kMinimised, false);
          return;
        case WindowEvent::Hidden:
          SetPauseReason(kHidden, true);
          return;
        case WindowEvent::Shown:
          SetPauseReason(kHidden, false);
          return;
        case WindowEvent::FocusLost:
          SetPauseReason(kFocus, true);
          return;
        case WindowEvent::FocusGained:
          SetPauseReason(kFocus, false);
          return;
      }
      return;
    case T::App:
      SetPauseReason(kBackground, e.down);
      return;
    case T::Size:
      // Sizes are stored before the listener and the UI are told, so either can read the new
      // values back. The minimum of 1 keeps later scaling valid for an empty window.
      _winW = std::max(static_cast<int>(e.x), 1);
      _winH = std::max(static_cast<int>(e.y), 1);
      _drawW = std::max(static_cast<int>(e.z), 1);
      _drawH = std::max(static_cast<int>(e.w), 1);
      if (_onResize) _onResize(_drawW, _drawH);
      if (_ui) _ui->SetScreenSize(_drawW, _drawH);
      return;
    case T::Quit:
      // Passed by Acts only so that the tap sees it; no game state changes here.
      return;
    case T::LowMemory:
      _engine->NotifyLowMemory();
      return;
  }
}

int WindowInput::FingerSlot(int64_t touch, int64_t finger) const {
  for (int i = 0; i < kMaxFingers; ++i) {
    const FingerState& f = _fingers[i];
    // A lifted finger leaves its old ids in the slot, so `down` has to be checked as well.
    if (f.down && f.touch == touch && f.finger == finger) return i;
  }
  return -1;
}

void WindowInput::Finger(const WindowEvent& e) {
  // Finger positions are 0..1 of the window, y downwards; a finger may leave the window.
  const Vec2 p = _ui->FromWindow(Vec2(std::clamp(e.x, 0.f, 1.f) * static_cast<float>(_drawW),
                                      (1 - std::clamp(e.y, 0.f, 1.f)) * static_cast<float>(_drawH)));
  int id = FingerSlot(e.touch, e.finger);
  if (id < 0 && e.type == WindowEvent::Type::FingerDown) {
    // Takes the lowest free slot: with 0, 1 and 2 down, lifting 1 makes the next finger pointer 1,
    // while 0 and 2 keep their ids.
    for (int i = 0; i < kMaxFingers && id < 0; ++i) {
      if (!_fingers[i].down) {
        _fingers[i] = {e.touch, e.finger, true};
        id = i;
      }
    }
    if (id < 0) {
      if (!_fingerOverflowLogged) {
        _fingerOverflowLogged = true;
        Log::Info("window: more than " + std::to_string(kMaxFingers) +
                  " fingers at once; the extra ones are ignored");
      }
      return;
    }
  }
  if (id < 0) return;
  if (e.type == WindowEvent::Type::FingerDown) {
    _ui->PointerDown(id, p);
  } else if (e.type == WindowEvent::Type::FingerMove) {
    _ui->PointerMove(id, p);
  } else {
    // The slot is freed before the UI hears of the lift, so fingerDown is already false during
    // PointerUp.
    _fingers[id].down = false;
    _ui->PointerUp(id, p);
  }
}

// Notifies the engine only when the mask moves between zero and non-zero. Minimising and then
// losing focus goes 0, 1, 3 and pauses once; regaining focus leaves 1 and says nothing; restoring
// gives 0 and resumes.
void WindowInput::SetPauseReason(int reason, bool on) {
  bool was = _pauseReasons != 0;
  _pauseReasons = on ? (_pauseReasons | reason) : (_pauseReasons & ~reason);
  bool now = _pauseReasons != 0;
  if (was != now) {
    // UI pointers are cancelled and the held state cleared before the engine is told, so no press
    // is still held here when the pause notice goes out.
    if (now && _ui) _ui->CancelAllPointers();
    if (now) {
      for (FingerState& f : _fingers) f.down = false;
      _mouseDown = false;
    }
    _engine->NotifyApplicationPause(now);
  }
}

// Opposite directions cancel, as right and left together give 1 - 1 = 0. Two directions at once
// give (1, 1), which is not scaled to unit length here.
void WindowInput::UpdateKeyboardAxes() {
  auto held = [](Action a) { return Input::GetAction(a) ? 1.f : 0.f; };
  const float h = held(Action::MoveRight) - held(Action::MoveLeft);
  const float v = held(Action::MoveForward) - held(Action::MoveBack);
  Input::SetAxes(Input::AxisSource::Keyboard, h, v);
}

}  // namespace vigil
