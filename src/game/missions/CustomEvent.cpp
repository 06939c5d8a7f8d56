/*
 * Hands the event name from scene data to the QuestManager; while no manager exists, the call does
 * nothing.
 */
#include "game/missions/CustomEvent.h"

#include "game/missions/QuestManager.h"
#include "platform/core/Reflect.h"

namespace vigil {

void CustomEvent::Reflect(ClassBuilder& b) {
  b.Field("_eventType", &CustomEvent::_eventType).Method("LogEvent", &CustomEvent::LogEvent);
}

void CustomEvent::LogEvent() {
  if (QuestManager* manager = QuestManager::Instance) manager->OnEventOccurred(_eventType);
}

}  // namespace vigil
