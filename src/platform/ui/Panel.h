#pragma once
// Marks an object as a panel of the interface (a screen, a window, a HUD group): the state
// dump's ui.active lists the names of active objects that carry a Panel or a Canvas.
#include "platform/core/Component.h"

namespace vigil {

class Panel : public Component {};

}  // namespace vigil
