#pragma once
// Keyboard keys, the "Horizontal"/"Vertical" axes and camera look, fed by the platform event
// pump (keyboard, gamepad), the on-screen joystick and input scripts, all through the same calls.
// Frame contract: Input::BeginFrame() is called by the app before Engine::Frame; "down" states
// last for the one frame in which the key went down.
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/input/ActionMap.h"

namespace vigil {

enum class Key { Escape, Space, V, F, E, Q, R, W, A, S, D, Up, Down, Left, Right, Shift, F3, F11, Return, Count };

class Input {
 public:
  // The actions of the action map (ActionMap.h): down this frame through any key or pad button
  // bound to it; held while any is held. What game code reads.
  static bool GetActionDown(Action a);
  static bool GetAction(Action a);
  static bool GetActionUp(Action a);  // let go this frame (of any of its keys or buttons)

  static bool GetKeyDown(Key k);  // went down this frame
  static bool GetKey(Key k);      // held
  static bool GetKeyUp(Key k);    // released this frame
  // "Horizontal" / "Vertical": the sum of keyboard, gamepad stick and joystick sources,
  // clamped to -1..1. Unknown names read 0.
  static float GetAxis(std::string_view name);
  // Camera look accumulated this frame, in degrees (x: yaw, y: pitch), each axis within
  // +-MaxLookPerFrame however much was fed.
  static Vec2 LookDelta();
  static constexpr float MaxLookPerFrame = 360;

  // --- feeding (platform, UI joystick, scripts) ---
  static void BeginFrame();  // clears this-frame states
  static void SetKey(Key k, bool down);
  static void PressKeyOnce(Key k);  // down for this frame, up at the next BeginFrame
  static void SetPadButton(PadButton b, bool down);  // the same rules as SetKey
  // SetKey(k, true) on a key already held changes nothing (no second "down"); a key that goes
  // down and up within one frame reads down and up for that frame and not held.
  enum class AxisSource { Keyboard, Gamepad, Joystick, Script, Count };
  // Each source keeps its values until set again; non-finite values read as 0 (logged).
  static void SetAxes(AxisSource src, float horizontal, float vertical);
  static void AddLook(const Vec2& degrees);
  static void Reset();  // everything released (tests, scene loads)
  // Case-insensitive key name ("Escape", "esc", "Space", "V", "F11", "Return"/"Enter", ...);
  // false and `out` untouched when the name is unknown.
  static bool KeyFromName(std::string_view name, Key& out);
  static const char* KeyName(Key k);  // "Escape", "Space", ...; "" for Key::Count
};

}  // namespace vigil
