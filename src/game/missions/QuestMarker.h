#pragma once
// The start marker of the mission on offer: a copy of QuestManager::QuestStartMarkerPref placed
// by QuestBase::ShowQuestMarker at the mission's _markerPosition, visible from afar and on the
// minimap. The hero's collider (tag "Player") entering its trigger begins the linked mission,
// which destroys the marker.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class QuestBase;

class QuestMarker : public Component {
 public:
  // The mission this marker begins (QuestBase::ShowQuestMarker).
  void LinkQuest(QuestBase* quest);
  QuestBase* linkedQuest() const;

  void OnTriggerEnter(Collider& other) override;

  static void Reflect(ClassBuilder& b);

 private:
  Ref<QuestBase> _linkedQuest;
};

}  // namespace vigil
