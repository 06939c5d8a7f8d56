// Built only by the layering test, which expects this file not to compile: the platform
// library's include root does not reach the game's headers.
#include "game/hero/PlayerStats.h"
