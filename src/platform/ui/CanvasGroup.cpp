/*
 * Exposes the group's settings to reflection and stamps the real time of each activation, the
 * moment from which Guarding measures the tap guard.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace vigil {

void CanvasGroup::Reflect(ClassBuilder& b) {
  b.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("tapGuard", &CanvasGroup::tapGuard);
}

void CanvasGroup::OnEnable() { _shownAt = Engine::Current().realtimeSinceStartup(); }

}  // namespace vigil
