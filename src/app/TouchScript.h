#pragma once
// --touch-input: an input script's taps, presses, slides, stick and look played as a phone's
// fingers. Each act becomes SDL finger events pushed into SDL's own event queue (positions in
// the window's 0..1 space, one finger id per held control) and the window's event pump handles
// them at once, so they take the path a phone's touches take: Window -> UiSystem -> widgets.
//
//   tap NAME      a finger down on the widget's centre and up there
//   press NAME    a finger down on it, held; release NAME lifts that finger where it is
//   slide NAME T  down on the slider's centre, dragged to fraction T of its width, up there
//   drag NAME DX DY  down on the widget's centre, moved by DX, DY of the screen, up there
//   stick H V     a finger held on the on-screen joystick at the offset that gives these axes
//                 (a vector longer than 1 is shortened to 1, as a thumb cannot do better);
//                 stick 0 0 lifts it
//   look DX DY    a finger on free screen dragged by DX, DY degrees (the UI's drag scale). It
//                 stays down while look commands follow frame after frame and lifts at the
//                 end of a frame without one; a drag that would leave the screen
//                 lifts and starts again on free screen, as a thumb does
//
// A finger the window let go (a pause cancels every touch) is put down again by the next act
// that needs it. Fails (false + err) when a player could not do it either: no such widget, no
// joystick on screen, no free screen to drag on.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace vigil {

class UiSystem;
class Window;

class TouchScript {
 public:
  // `pump` handles the window's pending events now (the app's PumpEvents; false: asked to quit).
  TouchScript(Window& window, UiSystem& ui, std::function<void()> pump);

  bool Tap(const std::string& name, std::string& err);
  bool Press(const std::string& name, std::string& err);
  bool Release(const std::string& name, std::string& err);
  bool Slide(const std::string& name, float fraction, std::string& err);
  bool Drag(const std::string& name, float dx, float dy, std::string& err);
  bool Stick(float h, float v, std::string& err);
  bool Look(float dx, float dy, std::string& err);
  // After the script's commands of each frame: lifts the look finger when none was a look.
  void StepDone();

  static constexpr int64_t kTouchDevice = 1;  // the touch device id the fingers carry

 private:
  struct Held {
    std::string control;  // widget name, or "stick" / "look"
    int64_t finger;
    Vec2 at;  // screen pixels, bottom-left origin
  };
  void Push(uint32_t type, int64_t finger, const Vec2& at, const Vec2& from);
  Held* Find(const std::string& control);
  // A held finger the window no longer knows (let go by a pause) is forgotten.
  Held* FindLive(const std::string& control);
  int64_t Down(const std::string& control, const Vec2& at);
  void Move(Held& h, const Vec2& to);
  void Up(const std::string& control);

  Window& _window;
  UiSystem& _ui;
  std::function<void()> _pump;
  std::vector<Held> _held;
  int64_t _nextFinger = 1;
  bool _lookedThisStep = false;
};

}  // namespace vigil
