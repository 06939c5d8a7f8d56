#include "game/missions/CollectableObject.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace vigil {

void CollectableObject::Reflect(ClassBuilder&) {}

void CollectableObject::Awake() { Trns = &transform(); }

void CollectableObject::Disable(bool disable) {
  for (Transform* child : Trns->children()) child->gameObject().SetActive(!disable);
}

void CollectableObject::OnTriggerEnter(Collider& other) {
  if (other.CompareTag(kDetectorTag)) {
    Disable(false);
  } else if (other.CompareTag(kPlayerTag)) {
    // Destruction waits for the end of the frame; the hero's other colliders touching in the
    // same step find it taken.
    if (_taken) return;
    _taken = true;
    WhatToDo();
    Destroy(&gameObject());
  }
}

void CollectableObject::OnTriggerExit(Collider& other) {
  if (other.CompareTag(kDetectorTag)) Disable(true);
}

}  // namespace vigil
