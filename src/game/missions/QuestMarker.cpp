#include "game/missions/QuestMarker.h"

#include "game/missions/QuestBase.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

namespace vigil {

void QuestMarker::Reflect(ClassBuilder&) {}

void QuestMarker::LinkQuest(QuestBase* quest) { _linkedQuest = Ref<QuestBase>(quest); }

QuestBase* QuestMarker::linkedQuest() const { return _linkedQuest.get(); }

void QuestMarker::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  // Begin destroys this marker (at the end of the frame).
  if (QuestBase* quest = _linkedQuest.get()) quest->Begin();
}

}  // namespace vigil
