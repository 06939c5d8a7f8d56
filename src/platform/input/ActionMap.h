#pragma once
// Every key, key chord and gamepad button the game answers to, in one table (kActionMap in
// ActionMap.cpp). Game code asks for an action (Input::GetActionDown(Action::Fight)), never for
// a key; the window's event pump asks the table which key a chord makes (Alt+Return for
// Fullscreen) and the keyboard axes read the Move actions. Scripts and recordings still press
// keys, so they go through the same table. To rebind, change the table; a key may serve several
// actions (Escape is Back everywhere; the menu quits on it, the game pauses).
#include <span>

namespace vigil {

enum class Key;

// The gamepad buttons the game binds (the window translates SDL's numbering).
enum class PadButton { A, B, Back, Count };

enum class Action {
  Back,          // pause / close the top panel / quit from the menu
  Fight,         // start a fight with the nearest enemy after the hero
  Hook,          // shoot the grappling hook
  Fly,           // take off / land
  Aim,           // aim mode on / off
  StatsOverlay,  // the renderer's frame-statistics overlay
  Fullscreen,    // window: fullscreen on / off
  MoveLeft,
  MoveRight,
  MoveForward,
  MoveBack,
  Count
};

struct KeyChord {
  Key key;
  bool alt = false;  // only with Alt held (no other modifier is read)
};

struct ActionBinding {
  Action action;
  const char* name;  // for docs, messages and the state dump
  std::span<const KeyChord> keys;
  std::span<const PadButton> pad;
};

// One row per action, in Action order.
std::span<const ActionBinding> ActionMap();
const ActionBinding& BindingOf(Action a);

}  // namespace vigil
