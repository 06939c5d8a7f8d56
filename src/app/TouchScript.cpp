/*
 * Turns named script acts into SDL finger events and runs the pump, so a successful act has been
 * handled by the time it returns. An act first asks the UI for its screen point, then queues its
 * events, then pumps. Fingers that outlast an act (a pressed widget, the stick, the look drag)
 * stay in _held under a control name and are checked against the window before they are used
 * again.
 */
#include "app/TouchScript.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/UiSystem.h"
#include "platform/window/Window.h"

namespace vigil {

namespace {
constexpr const char* kStick = "stick";
constexpr const char* kLook = "look";
constexpr int kMoveSteps = 8;  // motion events a drag is split into, as a finger reports them
}  // namespace

TouchScript::TouchScript(Window& window, UiSystem& ui, std::function<void()> pump)
    : _window(window), _ui(ui), _pump(std::move(pump)) {}

// Both points are in the UI's screen pixels with the origin at the bottom left. SDL wants
// fractions of the window counted from the top, hence the flips: in a window 200 high, a window y
// of 50 becomes 0.75.
void TouchScript::Push(uint32_t type, int64_t finger, const Vec2& at, const Vec2& from) {
  // The UI's screen may be a letterboxed band of the window: fingers are in the window's terms.
  const float w = static_cast<float>(_ui.windowWidth()), h = static_cast<float>(_ui.windowHeight());
  SDL_Event e{};
  e.type = type;
  e.tfinger.timestamp = SDL_GetTicks();
  e.tfinger.touchId = kTouchDevice;
  e.tfinger.fingerId = finger;
  const Vec2 win = _ui.ToWindow(at);
  e.tfinger.x = win.x / w;
  e.tfinger.y = 1 - win.y / h;  // SDL's window space grows downwards
  e.tfinger.dx = (at.x - from.x) / w;
  e.tfinger.dy = -(at.y - from.y) / h;
  e.tfinger.pressure = type == SDL_FINGERUP ? 0.f : 1.f;
  e.tfinger.windowID = _window.sdlWindowId();
  SDL_PushEvent(&e);
}

TouchScript::Held* TouchScript::Find(const std::string& control) {
  for (Held& h : _held) {
    if (h.control == control) return &h;
  }
  return nullptr;
}

// The result points into _held, so the next Down or Up may invalidate it. Dropping the stale entry
// lets the caller put a new finger down under the same name.
TouchScript::Held* TouchScript::FindLive(const std::string& control) {
  Held* h = Find(control);
  if (h && !_window.fingerDown(kTouchDevice, h->finger)) {
    _held.erase(_held.begin() + (h - _held.data()));
    return nullptr;
  }
  return h;
}

int64_t TouchScript::Down(const std::string& control, const Vec2& at) {
  const int64_t finger = _nextFinger++;
  Push(SDL_FINGERDOWN, finger, at, at);
  _held.push_back({control, finger, at});
  return finger;
}

void TouchScript::Move(Held& h, const Vec2& to) {
  const Vec2 from = h.at;
  // A move from x 0 to 80 is sent as 10, 20 and so on up to 80, each event with a delta of 10,
  // because h.at advances with every step.
  for (int i = 1; i <= kMoveSteps; ++i) {
    const Vec2 p = from + (to - from) * (static_cast<float>(i) / kMoveSteps);
    Push(SDL_FINGERMOTION, h.finger, p, h.at);
    h.at = p;
  }
  // The last interpolated point can miss the target by rounding; this stores the exact one.
  h.at = to;
}

void TouchScript::Up(const std::string& control) {
  if (Held* h = Find(control)) {
    Push(SDL_FINGERUP, h->finger, h->at, h->at);
    _held.erase(_held.begin() + (h - _held.data()));
  }
}

bool TouchScript::Tap(const std::string& name, std::string& err) {
  Vec2 c;
  if (!_ui.WidgetCenter(name, c, err)) return false;
  // Down and up are queued together, so this finger never needs an entry in _held.
  const int64_t finger = _nextFinger++;
  Push(SDL_FINGERDOWN, finger, c, c);
  Push(SDL_FINGERUP, finger, c, c);
  _pump();
  return true;
}

bool TouchScript::Press(const std::string& name, std::string& err) {
  Vec2 c;
  if (!_ui.WidgetCenter(name, c, err)) return false;
  // Without the lift two entries would share the name, and Find would keep returning the older
  // one.
  if (FindLive(name)) Up(name);  // a second press is a new touch
  Down(name, c);
  _pump();
  return true;
}

bool TouchScript::Release(const std::string& name, std::string& err) {
  if (!FindLive(name)) {
    err = "widget '" + name + "' is not pressed";
    return false;
  }
  Up(name);
  _pump();
  return true;
}

bool TouchScript::Slide(const std::string& name, float fraction, std::string& err) {
  Vec2 from, to;
  if (!_ui.SlidePoints(name, fraction, from, to, err)) return false;
  // The prefix keeps this finger apart from one that Press holds on the same widget, so the Up
  // below cannot lift that one.
  const std::string control = "slide " + name;
  Down(control, from);
  // Find, not FindLive: the down event is still queued until the pump runs, so the window cannot
  // be asked about this finger yet.
  Move(*Find(control), to);
  Up(control);
  _pump();
  return true;
}

bool TouchScript::Drag(const std::string& name, float dx, float dy, std::string& err) {
  Vec2 from;
  if (!_ui.WidgetCenter(name, from, err)) return false;
  const Vec2 screen(static_cast<float>(_ui.screenWidth()), static_cast<float>(_ui.screenHeight()));
  // Keeps the end a pixel inside the screen: on one 800 wide, a start at 700 with dx 0.5 aims at
  // 1100 and stops at 799.
  const Vec2 to = glm::clamp(from + Vec2(dx, dy) * screen, Vec2(1), screen - Vec2(1));
  const std::string control = "drag " + name;
  Down(control, from);
  Move(*Find(control), to);
  Up(control);
  _pump();
  return true;
}

bool TouchScript::Stick(float h, float v, std::string& err) {
  Vec2 axes(h, v);
  const float m = std::min(glm::length(axes), 1.f);
  // Centring succeeds even when no finger is held. Returning here also keeps the division by the
  // vector's length below from dividing by zero.
  if (m <= 0) {
    if (FindLive(kStick)) {
      Up(kStick);
      _pump();
    }
    return true;
  }
  Vec2 centre;
  float radius = 0, deadZone = 0;
  if (!_ui.JoystickAt(centre, radius, deadZone)) {
    err = "no joystick on screen to hold";
    return false;
  }
  // The joystick reads (length - dead zone) / (1 - dead zone) of its radius; aim just inside
  // so that full deflection does not hang on rounding at the rim.
  const float reach = std::min(deadZone + m * (1 - deadZone), 0.999f);
  // With a dead zone of 0.2, a radius of 100 and a length of 0.5, reach is 0.6 and the finger goes
  // 60 pixels out, which reads back as 0.4 / 0.8 = 0.5.
  const Vec2 to = centre + axes / glm::length(axes) * (reach * radius);
  Held* held = FindLive(kStick);
  if (!held) {
    Down(kStick, centre);
    held = Find(kStick);
  }
  Move(*held, to);
  _pump();
  return true;
}

bool TouchScript::Look(float dx, float dy, std::string& err) {
  // Set before anything can fail, so a look that returns false still counts as one in StepDone.
  _lookedThisStep = true;
  const float w = static_cast<float>(_ui.screenWidth()),
              hgt = static_cast<float>(_ui.screenHeight());
  // Degrees to pixels: at 0.25 degrees per pixel, 10 degrees are a drag of 40. The floor avoids
  // dividing by zero.
  Vec2 left = Vec2(dx, dy) / std::max(_ui.LookDegreesPerPixel(), 1e-6f);
  // A finger stays a pixel inside the screen: SDL holds touches to the window.
  for (int swipes = 0; glm::length(left) > 1e-4f; ++swipes) {
    Held* held = FindLive(kLook);
    if (!held) {
      Vec2 spot;
      // The swipe limit ends the loop when new spots leave too little room to make progress.
      if (swipes > 64 || !_ui.FreeSpot(spot)) {
        err = "no free screen to drag the view on";
        return false;
      }
      Down(kLook, spot);
      held = Find(kLook);
    }
    // As far along the way as the screen allows; the rest after a new swipe.
    float t = 1;
    // t becomes the share of the remaining drag that fits on both axes. On a screen 800 wide, a
    // finger at 700 with 200 to go gets 99 / 200 = 0.495, leaving 101 for the next swipe.
    for (int i = 0; i < 2; ++i) {
      const float d = i == 0 ? left.x : left.y;
      const float p = i == 0 ? held->at.x : held->at.y;
      const float hi = (i == 0 ? w : hgt) - 1;
      if (p + d * t > hi) t = std::min(t, (hi - p) / d);
      if (p + d * t < 1) t = std::min(t, (1 - p) / d);
    }
    // A finger already past the margin would give a negative share and be dragged backwards.
    t = std::max(t, 0.f);
    const Vec2 to = held->at + left * t;
    Move(*held, to);
    left -= left * t;
    if (glm::length(left) > 1e-4f) Up(kLook);
  }
  _pump();
  return true;
}

void TouchScript::StepDone() {
  if (!_lookedThisStep && Find(kLook)) {
    Up(kLook);
    _pump();
  }
  // Cleared on every call, so the next frame needs a look of its own to keep the finger down.
  _lookedThisStep = false;
}

}  // namespace vigil
