/*
 * Adds the interface components to the type registry, each under a string equal to its class name,
 * so that they can be found by name.
 */
#include "ui/InterfaceTypes.h"

#include "platform/core/Reflect.h"
#include "ui/CustomSlider.h"
#include "ui/TextLocalization.h"
#include "ui/UIManager.h"
#include "ui/WallTextLocalization.h"

namespace vigil {

void RegisterInterfaceTypes() {
  TypeRegistry::Register<CustomSlider>("CustomSlider");
  TypeRegistry::Register<UIManager>("UIManager");
  TypeRegistry::Register<TextLocalization>("TextLocalization");
  TypeRegistry::Register<WallTextLocalization>("WallTextLocalization");
}

}  // namespace vigil
