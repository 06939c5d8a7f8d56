/*
 * Looks up the CustomEvent beside it once, in Awake, and calls its LogEvent on each press through
 * the kept reference.
 */
#include "game/missions/EventListenerUI.h"

#include "game/missions/CustomEvent.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

namespace vigil {

void EventListenerUI::Reflect(ClassBuilder&) {}

void EventListenerUI::Awake() { _event = Ref<CustomEvent>(GetComponent<CustomEvent>()); }

void EventListenerUI::OnPointerDown(const PointerEventData&) {
  if (CustomEvent* e = _event.get()) e->LogEvent();
}

}  // namespace vigil
