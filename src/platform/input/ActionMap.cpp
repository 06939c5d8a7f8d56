/*
 * Holds the binding table as compile-time constants and hands it out whole or one row at a time.
 * Rows view the static arrays above them, so returned spans and references stay valid for the
 * whole run. Lookup is plain indexing by the enum value, which the static asserts on size and
 * order make sound.
 */
#include "platform/input/ActionMap.h"

#include <array>

#include "platform/input/Input.h"

namespace vigil {
namespace {

constexpr KeyChord kBackKeys[] = {{Key::Escape}};  // Android's back key arrives as Escape
constexpr PadButton kBackPad[] = {PadButton::B, PadButton::Back};
constexpr KeyChord kFightKeys[] = {{Key::Space}};
constexpr PadButton kFightPad[] = {PadButton::A};
constexpr KeyChord kHookKeys[] = {{Key::V}};
constexpr KeyChord kFlyKeys[] = {{Key::F}};
constexpr KeyChord kAimKeys[] = {{Key::E}};
constexpr KeyChord kOverlayKeys[] = {{Key::F3}};
// F11 works alone, while Return counts only with Alt; Input skips Alt chords, leaving them to the
// window.
constexpr KeyChord kFullscreenKeys[] = {{Key::F11}, {Key::Return, true}};
constexpr KeyChord kLeftKeys[] = {{Key::A}, {Key::Left}};
constexpr KeyChord kRightKeys[] = {{Key::D}, {Key::Right}};
constexpr KeyChord kForwardKeys[] = {{Key::W}, {Key::Up}};
constexpr KeyChord kBackwardKeys[] = {{Key::S}, {Key::Down}};

constexpr ActionBinding kActionMap[] = {
    {Action::Back, "Back", kBackKeys, kBackPad},
    {Action::Fight, "Fight", kFightKeys, kFightPad},
    {Action::Hook, "Hook", kHookKeys, {}},
    {Action::Fly, "Fly", kFlyKeys, {}},
    {Action::Aim, "Aim", kAimKeys, {}},
    {Action::StatsOverlay, "StatsOverlay", kOverlayKeys, {}},
    {Action::Fullscreen, "Fullscreen", kFullscreenKeys, {}},
    {Action::MoveLeft, "MoveLeft", kLeftKeys, {}},
    {Action::MoveRight, "MoveRight", kRightKeys, {}},
    {Action::MoveForward, "MoveForward", kForwardKeys, {}},
    {Action::MoveBack, "MoveBack", kBackwardKeys, {}},
};
static_assert(std::size(kActionMap) == static_cast<size_t>(Action::Count),
              "one row per action");

// The size check alone would accept swapped rows: with Hook's row second, index 1 would hold
// action 2, and this returns false.
constexpr bool InOrder() {
  for (size_t i = 0; i < std::size(kActionMap); ++i) {
    if (static_cast<size_t>(kActionMap[i].action) != i) return false;
  }
  return true;
}
static_assert(InOrder(), "the rows follow the Action order");

}  // namespace

std::span<const ActionBinding> ActionMap() { return kActionMap; }

// `a` must be below Action::Count, since the index is not checked here; Input tests it before
// calling.
const ActionBinding& BindingOf(Action a) { return kActionMap[static_cast<size_t>(a)]; }

}  // namespace vigil
