#pragma once
// A trigger point of a mission stage (usually inside a "Stage N" group, so live only during its
// stage): every time the hero's collider (tag "Player") enters its trigger it raises its event
// once through QuestManager::OnEventOccurred.
//
// Scene data: _eventType (the event's name, e.g. "MeetingPoint"); a trigger collider.
#include <string>

#include "platform/core/Component.h"

namespace vigil {

class ClassBuilder;

class QuestPoint : public Component {
 public:
  const std::string& eventType() const { return _eventType; }
  void OnTriggerEnter(Collider& other) override;

  static void Reflect(ClassBuilder& b);

 private:
  std::string _eventType;
};

}  // namespace vigil
