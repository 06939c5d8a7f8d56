#include "game/missions/QuestBorderWarning.h"

#include "game/missions/QuestBase.h"
#include "platform/core/Reflect.h"

namespace vigil {

void QuestBorderWarning::Reflect(ClassBuilder& b) {
  b.Field("_warningTime", &QuestBorderWarning::_warningTime);
}

void QuestBorderWarning::Show(bool, QuestBase*) {}

bool QuestBorderWarning::counting() const { return gameObject().activeInHierarchy() && !_disabled; }

}  // namespace vigil
