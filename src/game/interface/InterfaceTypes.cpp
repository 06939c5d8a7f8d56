#include "game/interface/InterfaceTypes.h"

#include "platform/core/Reflect.h"
#include "game/interface/CustomSlider.h"
#include "game/interface/HeadMenuBack.h"
#include "game/interface/MenuBack.h"
#include "game/interface/MenuManager.h"
#include "game/interface/TextLocalization.h"
#include "game/interface/UIManager.h"
#include "game/interface/WallTextLocalization.h"

namespace vigil {

void RegisterInterfaceTypes() {
  TypeRegistry::Register<CustomSlider>("CustomSlider");
  TypeRegistry::Register<MenuManager>("MenuManager");
  TypeRegistry::Register<MenuBack>("MenuBack");
  TypeRegistry::Register<HeadMenuBack>("HeadMenuBack");
  TypeRegistry::Register<UIManager>("UIManager");
  TypeRegistry::Register<TextLocalization>("TextLocalization");
  TypeRegistry::Register<WallTextLocalization>("WallTextLocalization");
}

}  // namespace vigil
