/*
 * Ties the mission component classes to the names the type registry knows them by, with one call
 * per type and no state of its own.
 */
#include "game/missions/MissionsTypes.h"

#include "game/missions/Aid.h"
#include "game/missions/CollectableObject.h"
#include "game/missions/CustomEvent.h"
#include "game/missions/EventListenerUI.h"
#include "game/missions/HiddenObject.h"
#include "game/missions/HiddenObjectSet.h"
#include "game/missions/Money.h"
#include "game/missions/QuestBase.h"
#include "game/missions/QuestBorderWarning.h"
#include "game/missions/QuestManager.h"
#include "game/missions/QuestMarker.h"
#include "game/missions/QuestPoint.h"
#include "game/missions/QuestZoneBorder.h"
#include "game/missions/Spawner.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterMissionsTypes() {
  // The pickups' base is registered in its own right beside the three classes derived from it.
  // Each string is a separate literal, so renaming a class does not change the name it is
  // registered under.
  TypeRegistry::Register<CollectableObject>("CollectableObject");
  TypeRegistry::Register<Money>("Money");
  TypeRegistry::Register<Aid>("Aid");
  TypeRegistry::Register<HiddenObject>("HiddenObject");
  TypeRegistry::Register<HiddenObjectSet>("HiddenObjectSet");
  TypeRegistry::Register<QuestManager>("QuestManager");
  TypeRegistry::Register<QuestBase>("QuestBase");
  TypeRegistry::Register<QuestMarker>("QuestMarker");
  TypeRegistry::Register<QuestZoneBorder>("QuestZoneBorder");
  TypeRegistry::Register<QuestBorderWarning>("QuestBorderWarning");
  TypeRegistry::Register<QuestPoint>("QuestPoint");
  TypeRegistry::Register<CustomEvent>("CustomEvent");
  TypeRegistry::Register<EventListenerUI>("EventListenerUI");
  TypeRegistry::Register<Spawner>("Spawner");
}

}  // namespace vigil
