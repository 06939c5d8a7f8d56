#pragma once
// Marks a water object in scene data. It has no behaviour: water is recognised by the collider
// tag "Water", not by this component.
#include "platform/core/Component.h"

namespace vigil {

class Water : public Component {};

}  // namespace vigil
