/*
 * Gives each enemy state a fixed text.
 */
#include "game/combat/EnemyStates.h"

namespace vigil {

const char* EnemyStateName(EnemyStates s) {
  switch (s) {
    case EnemyStates::Walking: return "Walking";
    case EnemyStates::Waiting: return "Waiting";
    case EnemyStates::Chasing: return "Chasing";
    case EnemyStates::CanHit: return "CanHit";
    case EnemyStates::InFight: return "InFight";
    case EnemyStates::Staying: return "Staying";
  }
  // Reached for a number outside the enum, which a cast from stored data can produce.
  return "?";
}

}  // namespace vigil
