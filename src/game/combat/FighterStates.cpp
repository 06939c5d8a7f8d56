/*
 * Turns a state into its name with a switch; a number outside the five, such as 7, gives "?".
 */
#include "game/combat/FighterStates.h"

namespace vigil {

const char* FighterStateName(FighterStates s) {
  switch (s) {
    case FighterStates::Normal: return "Normal";
    case FighterStates::Attacking: return "Attacking";
    case FighterStates::Damaged: return "Damaged";
    case FighterStates::Blocking: return "Blocking";
    case FighterStates::Dead: return "Dead";
  }
  return "?";
}

}  // namespace vigil
