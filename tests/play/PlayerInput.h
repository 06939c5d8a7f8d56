#pragma once
// How the test player's hands reach the game: fingers pressed, dragged and lifted at screen
// pixels (origin bottom-left), and keys. Everything the player does goes through one of these,
// so a run can be switched from the UI's pointer calls (what the window makes of a mouse or a
// finger) to real SDL finger events without touching the player.
#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace vigil {
class UiSystem;
class Window;
}  // namespace vigil

namespace vigil::play {

class PlayerInput {
 public:
  virtual ~PlayerInput() = default;
  virtual void Down(int finger, const Vec2& pixel) = 0;
  virtual void Move(int finger, const Vec2& pixel) = 0;
  virtual void Up(int finger, const Vec2& pixel) = 0;
  // Down for one frame.
  virtual void Tap(Key key) = 0;
};

// The path the window takes for a mouse button or a finger: the UI's pointer calls, which hit
// test the screen and hand the press to the topmost widget (or turn it into a look drag).
class UiPointerInput final : public PlayerInput {
 public:
  explicit UiPointerInput(UiSystem& ui) : _ui(ui) {}
  void Down(int finger, const Vec2& pixel) override;
  void Move(int finger, const Vec2& pixel) override;
  void Up(int finger, const Vec2& pixel) override;
  void Tap(Key key) override { Input::PressKeyOnce(key); }

 private:
  UiSystem& _ui;
};

// A phone's path: each finger an SDL finger event pushed into SDL's queue (the window's 0..1
// space) and handled at once by the window's event pump, which gives it to the UI.
class SdlFingerInput final : public PlayerInput {
 public:
  SdlFingerInput(Window& window, UiSystem& ui) : _window(window), _ui(ui) {}
  void Down(int finger, const Vec2& pixel) override;
  void Move(int finger, const Vec2& pixel) override;
  void Up(int finger, const Vec2& pixel) override;
  void Tap(Key key) override { Input::PressKeyOnce(key); }

 private:
  void Push(unsigned type, int finger, const Vec2& pixel);
  Window& _window;
  UiSystem& _ui;
};

}  // namespace vigil::play
