#pragma once
// The border of a mission's zone: a mesh (a ring) drawn around the mission area, its texture
// scrolling, inactive until its mission begins. While active it tells the HUD every frame
// whether the hero is at or beyond _borderRadius (half the world z size of its mesh) from its
// centre (3D distance: height counts): UIManager::ShowQuestBorderWarning.
//
// Companion: a MeshRenderer on the same object (without one the border is logged when it wakes,
// measures no radius and warns at once). Its first material slot gets a private copy of the
// material, whose main texture offset scrolls by _offsetAnimSpeed per second of game time.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class Material;
class MeshRenderer;
class QuestBase;
class Transform;

class QuestZoneBorder : public Component {
 public:
  // The mission began: watch `player` (the hero's transform) for it, and show the border.
  void Init(QuestBase* linkedQuest, Transform* player);
  float borderRadius() const { return _borderRadius; }
  QuestBase* linkedQuest() const { return _linkedQuest.get(); }
  const Material* material() const { return _mat.get(); }

  void Awake() override;
  void Update() override;

  static void Reflect(ClassBuilder& b);

 protected:
  float _offsetAnimSpeed = 0.5f;  // scene data: texture units per second
  Ref<QuestBase> _linkedQuest;
  Ref<Transform> _player;
  Ref<Transform> _trns;
  Ref<MeshRenderer> _mesh;
  std::shared_ptr<Material> _mat;
  float _borderRadius = 0;
};

}  // namespace vigil
