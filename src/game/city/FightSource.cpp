/*
 * Defines the shared pointer, null until a fight manager sets it.
 */
#include "game/city/FightSource.h"

namespace vigil {

FightSource* FightSource::Current = nullptr;

}  // namespace vigil
