#include "game/missions/QuestZoneBorder.h"

#include "game/missions/QuestBase.h"
#include "platform/core/Reflect.h"

namespace vigil {

void QuestZoneBorder::Reflect(ClassBuilder& b) {
  b.Field("_offsetAnimSpeed", &QuestZoneBorder::_offsetAnimSpeed);
}

void QuestZoneBorder::Init(QuestBase* linkedQuest, Transform* player) {
  _linkedQuest = Ref<QuestBase>(linkedQuest);
  _player = Ref<Transform>(player);
  gameObject().SetActive(true);
}

}  // namespace vigil
