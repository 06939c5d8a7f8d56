#pragma once
// The states of a street or mission enemy (Enemy). Scene data holds the numbers, so names and
// numbers are fixed.
namespace vigil {

enum class EnemyStates : int {
  Walking = 0,  // street: on its waypoint route; mission: back to its post
  Waiting = 1,  // mission: listed, in fight stance, holding position
  Chasing = 2,  // running at the hero
  CanHit = 3,   // at the hero: punches whenever its fighter can
  InFight = 4,  // the opponent of the running fight; the state machine rests
  Staying = 5,  // mission: standing at its post
};

// "Walking", "Chasing", ... for the state dump.
const char* EnemyStateName(EnemyStates s);

}  // namespace vigil
