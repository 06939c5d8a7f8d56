/*
 * Turns the hero's entry into a trigger into a named mission event, passed to the scene's
 * QuestManager; without a manager the entry has no effect.
 */
#include "game/missions/QuestPoint.h"

#include "game/missions/QuestManager.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

namespace vigil {

void QuestPoint::Reflect(ClassBuilder& b) { b.Field("_eventType", &QuestPoint::_eventType); }

void QuestPoint::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  if (QuestManager* manager = QuestManager::Instance) manager->OnEventOccurred(_eventType);
}

}  // namespace vigil
