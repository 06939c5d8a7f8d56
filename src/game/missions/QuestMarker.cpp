#include "game/missions/QuestMarker.h"

#include "game/missions/QuestBase.h"
#include "platform/core/Reflect.h"

namespace vigil {

void QuestMarker::Reflect(ClassBuilder&) {}

void QuestMarker::LinkQuest(QuestBase* quest) { _linkedQuest = Ref<QuestBase>(quest); }

QuestBase* QuestMarker::linkedQuest() const { return _linkedQuest.get(); }

void QuestMarker::OnTriggerEnter(Collider&) {}

}  // namespace vigil
