#include "game/interface/UITurner.h"

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace vigil {

void UITurner::Update() {
  // Camera::current is the one drawing this frame, which is the fight camera during a fight.
  if (Camera* cam = Camera::current()) transform().SetRotation(cam->transform().rotation());
}

}  // namespace vigil
