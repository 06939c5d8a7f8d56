/*
 * Turns a tip's request into the active state of the lighter's own object: Enable stores the
 * request, and Refresh combines it with the visibility of the ringed control.
 */
#include "game/interface/UIQuestLighter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

namespace vigil {

void UIQuestLighter::Reflect(ClassBuilder& b) {
  b.Field("QuestId", &UIQuestLighter::QuestId)
      .Field("StageId", &UIQuestLighter::StageId)
      .Field("_target", &UIQuestLighter::_target)
      .Method("Enable", &UIQuestLighter::Enable);
}

void UIQuestLighter::Enable(bool enable) {
  _wanted = enable;
  Refresh();
}

bool UIQuestLighter::targetHidden() const {
  const GameObject* target = _target.get();
  return _wanted && target && !target->activeInHierarchy();
}

void UIQuestLighter::Refresh() {
  const bool show = _wanted && !targetHidden();
  // Switches only on a change, so the per-frame call leaves a settled object alone.
  if (gameObject().activeSelf() != show) gameObject().SetActive(show);
}

}  // namespace vigil
