#pragma once
// The border of a mission's zone: a mesh (a ring) drawn around the mission area, its texture
// scrolling, inactive until its mission begins. While active it tells the HUD every frame
// whether the hero is at or beyond _borderRadius (half the world z size of its mesh) from its
// centre (3D distance: height counts): UIManager::ShowQuestBorderWarning.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class QuestBase;
class Transform;

class QuestZoneBorder : public Component {
 public:
  // The mission began: watch `player` (the hero's transform) for it, and show the border.
  void Init(QuestBase* linkedQuest, Transform* player);
  float borderRadius() const { return _borderRadius; }

  static void Reflect(ClassBuilder& b);

 protected:
  float _offsetAnimSpeed = 0.5f;  // scene data: texture units per second
  Ref<QuestBase> _linkedQuest;
  Ref<Transform> _player;
  float _borderRadius = 0;
};

}  // namespace vigil
