#pragma once
// The five states of a fighter (FightController). Scene and stored data hold the numbers, so
// names and numbers are fixed.
namespace vigil {

enum class FighterStates : int {
  Normal = 0,     // idle or stepping: may attack, block, step
  Attacking = 1,  // an attack animation plays; one hit volume is live
  Damaged = 2,    // a hit reaction plays (only inside a fight)
  Blocking = 3,   // guard up: immune to hits
  Dead = 4,       // immune to hits, cannot attack; nothing in the fight system enters it
};

// "Normal", "Attacking", ... for the state dump and messages.
const char* FighterStateName(FighterStates s);

}  // namespace vigil
