#pragma once
// Placed in the game scene; it keeps no score and does nothing.
#include "platform/core/Component.h"

namespace vigil {

class ScoreManager : public Component {};

}  // namespace vigil
