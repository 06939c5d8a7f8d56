/*
 * Enters the interface's component classes in the type registry, each under a string spelled like
 * its class. One function does it all with a plain run of calls and keeps no state of its own. The
 * classes shown with it describe their fields and methods to a ClassBuilder in a static Reflect,
 * which is separate from the name given here.
 */
#include "game/interface/InterfaceTypes.h"

#include "platform/core/Reflect.h"
#include "game/interface/ArrowIndicator.h"
#include "game/interface/ButtonScript.h"
#include "game/interface/ControlSettings.h"
#include "game/interface/ControlsLayout.h"
#include "game/interface/CustomSlider.h"
#include "game/interface/EndPanel.h"
#include "game/interface/EndPanelButtonHolder.h"
#include "game/interface/HeadMenuBack.h"
#include "game/interface/MenuBack.h"
#include "game/interface/MenuManager.h"
#include "game/interface/Fire.h"
#include "game/interface/MapItem.h"
#include "game/interface/MinimapScript.h"
#include "game/interface/PausePanel.h"
#include "game/interface/SettingsPanel.h"
#include "game/interface/TapToHide.h"
#include "game/interface/TextLocalization.h"
#include "game/interface/TextWindow.h"
#include "game/interface/TipsPanel.h"
#include "game/interface/UIManager.h"
#include "game/interface/QuestCompletePanel.h"
#include "game/interface/QuestDialogWindow.h"
#include "game/interface/UIQuestLighter.h"
#include "game/interface/UITurner.h"
#include "game/interface/UIUpper.h"
#include "game/interface/WallTextLocalization.h"

namespace vigil {

// The string and the template argument are independent: renaming a class leaves its registered
// name as it was until the string is edited too, and anything that looks a type up by name depends
// on the string.
void RegisterInterfaceTypes() {
  TypeRegistry::Register<CustomSlider>("CustomSlider");
  TypeRegistry::Register<MenuManager>("MenuManager");
  TypeRegistry::Register<MenuBack>("MenuBack");
  // A derived type has an entry of its own beside its base's. HeadMenuBack's Reflect calls
  // MenuBack's first and then adds its own two fields, so the base's fields need no second
  // listing.
  TypeRegistry::Register<HeadMenuBack>("HeadMenuBack");
  TypeRegistry::Register<UIManager>("UIManager");
  TypeRegistry::Register<ControlsLayout>("ControlsLayout");
  TypeRegistry::Register<ControlSettings>("ControlSettings");
  TypeRegistry::Register<TextLocalization>("TextLocalization");
  TypeRegistry::Register<WallTextLocalization>("WallTextLocalization");
  TypeRegistry::Register<MinimapScript>("MinimapScript");
  TypeRegistry::Register<MapItem>("MapItem");
  TypeRegistry::Register<ArrowIndicator>("ArrowIndicator");
  TypeRegistry::Register<Fire>("Fire");
  TypeRegistry::Register<UITurner>("UITurner");
  TypeRegistry::Register<UIUpper>("UIUpper");
  TypeRegistry::Register<UIQuestLighter>("UIQuestLighter");
  TypeRegistry::Register<QuestDialogWindow>("QuestDialogWindow");
  TypeRegistry::Register<QuestCompletePanel>("QuestCompletePanel");
  TypeRegistry::Register<EndPanel>("EndPanel");
  TypeRegistry::Register<EndPanelButtonHolder>("EndPanelButtonHolder");
  TypeRegistry::Register<TipsPanel>("TipsPanel");
  TypeRegistry::Register<TextWindow>("TextWindow");
  TypeRegistry::Register<PausePanel>("PausePanel");
  TypeRegistry::Register<SettingsPanel>("SettingsPanel");
  TypeRegistry::Register<ButtonScript>("ButtonScript");
  TypeRegistry::Register<TapToHide>("TapToHide");
}

}  // namespace vigil
