#pragma once
// What the window receives, in a form of its own (WindowEvent), and the one place that turns it
// into game input: keys and the keyboard axes, the left mouse button and fingers as UI pointers,
// the gamepad, the window and app changes that pause the app, and the window's sizes for the UI.
// The Window feeds it from SDL's queue; a replay feeds it from a record, with or without a
// window, so both runs take the same path from event to game state.
//
//   WindowInput input(engine, &ui);
//   input.SetTap([&](const WindowEvent& e) { recorder.Event(e); });  // what it acts on, in order
//   input.Apply(event);
//
// Apply hands the tap only events that can change something: mouse motion with no button held,
// key repeats, keys the game does not use and buttons other than the left one are dropped
// before the tap, so a record holds what the game acted on. Main thread only.
#include <cstdint>
#include <functional>

namespace vigil {

class Engine;
class UiSystem;

struct WindowEvent {
  enum class Type {
    Key,         // code: SDL scancode; down; mods: SDL key modifiers
    MouseDown,   // code: SDL mouse button; x, y: window points from the top left
    MouseUp,     // as MouseDown
    MouseMove,   // x, y
    FingerDown,  // touch, finger: SDL's device and finger ids; x, y: 0..1 of the window, y down
    FingerMove,  // as FingerDown
    FingerUp,    // as FingerDown
    PadButton,   // code: SDL game controller button; down
    PadSticks,   // x, y: left stick (-1..1, y up); z, w: look from the right stick, degrees
    Window,      // code: a WindowChange
    App,         // down: entering the background (true) or back in the foreground
    Size,        // x, y: window points; z, w: drawable pixels (whole numbers)
    Quit,        // the user asked to close the window
    LowMemory,   // the system is short of memory (Engine::NotifyLowMemory)
  };
  enum WindowChange { Minimised, Restored, Maximised, Hidden, Shown, FocusLost, FocusGained };

  Type type = Type::Key;
  int code = 0;
  bool down = false;
  unsigned mods = 0;
  float x = 0, y = 0, z = 0, w = 0;
  int64_t touch = 0, finger = 0;

  bool operator==(const WindowEvent&) const = default;
};

class WindowInput {
 public:
  static constexpr int kMaxFingers = 10;  // as many touches as Android reports at once

  WindowInput(Engine& engine, UiSystem* ui);

  // Called with every event Apply acts on, before it acts (a fullscreen toggle's size events
  // come after the key that asked for it).
  void SetTap(std::function<void(const WindowEvent&)> tap) { _tap = std::move(tap); }
  // F11 / Alt+Enter; without one (a headless replay) the keys change nothing but the sizes that
  // follow them in the record.
  void SetFullscreenToggle(std::function<void()> toggle) { _toggleFullscreen = std::move(toggle); }
  // Told every drawable size the UI is given (the renderer follows it).
  void SetResizeListener(std::function<void(int w, int h)> onResize) {
    _onResize = std::move(onResize);
  }

  void Apply(const WindowEvent& e);
  // A Size event when the sizes differ from the last ones (the first call always makes one).
  void SetSizes(int winW, int winH, int drawW, int drawH);

  int drawableWidth() const { return _drawW; }
  int drawableHeight() const { return _drawH; }
  int windowWidth() const { return _winW; }
  int windowHeight() const { return _winH; }
  bool paused() const { return _pauseReasons != 0; }
  // Whether SDL's finger `finger` of touch device `touch` is down now (not lifted, not let go
  // by a pause). Each finger going down takes the lowest free UI pointer id below kMaxFingers
  // and keeps it until it lifts; one beyond kMaxFingers is ignored (logged once), and so is
  // motion or lifting of a finger that is not down.
  bool fingerDown(int64_t touch, int64_t finger) const { return FingerSlot(touch, finger) >= 0; }
  // Minimised or hidden (and Device::RunInBackground off), or the app in the background: the
  // loop runs no frames.
  bool asleep() const;

 private:
  enum PauseReason { kMinimised = 1, kFocus = 2, kBackground = 4, kHidden = 8 };
  bool Acts(const WindowEvent& e) const;
  void Act(const WindowEvent& e);
  void SetPauseReason(int reason, bool on);
  void UpdateKeyboardAxes();
  float PixelX(float x) const;
  float PixelY(float y) const;
  int FingerSlot(int64_t touch, int64_t finger) const;  // -1: not down
  void Finger(const WindowEvent& e);

  Engine* _engine;
  UiSystem* _ui;
  std::function<void(const WindowEvent&)> _tap;
  std::function<void()> _toggleFullscreen;
  std::function<void(int, int)> _onResize;
  int _winW = 0, _winH = 0, _drawW = 0, _drawH = 0;
  int _pauseReasons = 0;
  bool _mouseDown = false;
  float _padH = 0, _padV = 0;
  struct FingerState {
    int64_t touch = 0, finger = 0;
    bool down = false;
  };
  FingerState _fingers[kMaxFingers];
  bool _fingerOverflowLogged = false;
};

}  // namespace vigil
