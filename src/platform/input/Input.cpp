#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "platform/core/Log.h"

namespace vigil {
namespace {

constexpr size_t kKeys = static_cast<size_t>(Key::Count);
constexpr size_t kSources = static_cast<size_t>(Input::AxisSource::Count);
constexpr size_t kPadButtons = static_cast<size_t>(PadButton::Count);

struct KeyState {
  bool held = false;
  bool down = false;  // went down since the last BeginFrame
  bool up = false;    // went up since the last BeginFrame
  bool releaseAtNextFrame = false;
};

struct State {
  std::array<KeyState, kKeys> keys{};
  std::array<KeyState, kPadButtons> pad{};
  std::array<Vec2, kSources> axes{};
  Vec2 look{0, 0};
};

State g_state;

KeyState& At(Key k) { return g_state.keys[static_cast<size_t>(k)]; }

bool Valid(Key k) { return static_cast<size_t>(k) < kKeys; }

struct NamedKey {
  const char* name;
  Key key;
};
// Names used by input scripts and bindings; the first entry of a key is its display name.
constexpr NamedKey kNames[] = {
    {"Escape", Key::Escape}, {"Esc", Key::Escape}, {"Space", Key::Space},   {"V", Key::V},
    {"F", Key::F},           {"E", Key::E},        {"Q", Key::Q},           {"R", Key::R},
    {"W", Key::W},           {"A", Key::A},        {"S", Key::S},           {"D", Key::D},
    {"Up", Key::Up},         {"Down", Key::Down},  {"Left", Key::Left},     {"Right", Key::Right},
    {"Shift", Key::Shift},   {"F3", Key::F3},      {"F11", Key::F11},       {"Return", Key::Return},
    {"Enter", Key::Return},
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

float Finite(float v, const char* what) {
  if (std::isfinite(v)) return v;
  Log::Error(std::string("Input: non-finite ") + what + " ignored");
  return 0;
}

void Set(KeyState& s, bool down) {
  s.releaseAtNextFrame = false;
  if (down == s.held) return;  // key repeat and duplicate notices change nothing
  s.held = down;
  (down ? s.down : s.up) = true;
}

// Whether `pick` holds for any key or pad button bound to `a`. A chord with Alt is the window's
// to recognise (it never reaches Input as one key), so here only its plain keys count.
template <class Pick>
bool AnyBound(Action a, Pick pick) {
  if (static_cast<size_t>(a) >= static_cast<size_t>(Action::Count)) return false;
  const ActionBinding& b = BindingOf(a);
  for (const KeyChord& c : b.keys) {
    if (!c.alt && Valid(c.key) && pick(At(c.key))) return true;
  }
  for (PadButton p : b.pad) {
    const size_t i = static_cast<size_t>(p);
    if (i < kPadButtons && pick(g_state.pad[i])) return true;
  }
  return false;
}

}  // namespace

bool Input::GetActionDown(Action a) {
  return AnyBound(a, [](const KeyState& s) { return s.down; });
}

bool Input::GetAction(Action a) {
  return AnyBound(a, [](const KeyState& s) { return s.held; });
}

bool Input::GetActionUp(Action a) {
  return AnyBound(a, [](const KeyState& s) { return s.up; });
}

bool Input::GetKeyDown(Key k) { return Valid(k) && At(k).down; }
bool Input::GetKey(Key k) { return Valid(k) && At(k).held; }
bool Input::GetKeyUp(Key k) { return Valid(k) && At(k).up; }

float Input::GetAxis(std::string_view name) {
  int component = name == "Horizontal" ? 0 : name == "Vertical" ? 1 : -1;
  if (component < 0) return 0;
  float sum = 0;
  for (const Vec2& a : g_state.axes) sum += a[component];
  return std::clamp(sum, -1.f, 1.f);
}

Vec2 Input::LookDelta() { return g_state.look; }

void Input::BeginFrame() {
  auto next = [](KeyState& k) {
    k.down = false;
    k.up = false;
    if (k.releaseAtNextFrame) {
      k.releaseAtNextFrame = false;
      k.held = false;
      k.up = true;
    }
  };
  for (KeyState& k : g_state.keys) next(k);
  for (KeyState& k : g_state.pad) next(k);
  g_state.look = {0, 0};
}

void Input::SetKey(Key k, bool down) {
  if (Valid(k)) Set(At(k), down);
}

void Input::SetPadButton(PadButton b, bool down) {
  const size_t i = static_cast<size_t>(b);
  if (i < kPadButtons) Set(g_state.pad[i], down);
}

void Input::PressKeyOnce(Key k) {
  if (!Valid(k)) return;
  KeyState& s = At(k);
  if (s.held) return;  // already held by another source: no second press
  s.held = true;
  s.down = true;
  s.releaseAtNextFrame = true;
}

void Input::SetAxes(AxisSource src, float horizontal, float vertical) {
  size_t i = static_cast<size_t>(src);
  if (i >= kSources) return;
  g_state.axes[i] = {Finite(horizontal, "axis"), Finite(vertical, "axis")};
}

void Input::AddLook(const Vec2& degrees) {
  // More than a full turn in one frame means nothing to a camera, and a device or script that
  // sends 1e38 would otherwise overflow everything that scales the look.
  const Vec2 add(Finite(degrees.x, "look"), Finite(degrees.y, "look"));
  const Vec2 bound(MaxLookPerFrame);
  g_state.look = glm::clamp(glm::clamp(add, -bound, bound) + g_state.look, -bound, bound);
}

void Input::Reset() { g_state = State{}; }

bool Input::KeyFromName(std::string_view name, Key& out) {
  for (const NamedKey& n : kNames) {
    if (EqualsIgnoreCase(name, n.name)) {
      out = n.key;
      return true;
    }
  }
  return false;
}

const char* Input::KeyName(Key k) {
  for (const NamedKey& n : kNames) {
    if (n.key == k) return n.name;
  }
  return "";
}

}  // namespace vigil
