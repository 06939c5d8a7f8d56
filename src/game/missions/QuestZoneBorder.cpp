/*
 * Scrolls the zone border's texture and tells the HUD on which side of the radius the hero stands.
 * Awake prepares the material and measures the radius, Init supplies the mission and the hero, and
 * Update uses all of these each frame.
 */
#include "game/missions/QuestZoneBorder.h"

#include "game/interface/UIManager.h"
#include "game/missions/QuestBase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace vigil {

void QuestZoneBorder::Reflect(ClassBuilder& b) {
  b.Field("_offsetAnimSpeed", &QuestZoneBorder::_offsetAnimSpeed);
}

void QuestZoneBorder::Awake() {
  _trns = Ref<Transform>(&transform());
  _mesh = Ref<MeshRenderer>(GetComponent<MeshRenderer>());
  MeshRenderer* mesh = _mesh.get();
  if (!mesh) {
    Log::Error("QuestZoneBorder on '" + gameObject().Path() + "': no MeshRenderer on the object; the zone has no size");
    return;
  }
  const std::shared_ptr<Material> shared = mesh->sharedMaterial();
  // Update changes the offset in place, so without a copy every object sharing this material would
  // scroll too.
  _mat = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>("QuestZoneBorder");
  mesh->SetSharedMaterial(_mat);
  // Measured once, here: a z size of 40 gives a radius of 20, and later scaling does not change
  // it.
  _borderRadius = mesh->bounds().size().z * 0.5f;
}

void QuestZoneBorder::Init(QuestBase* linkedQuest, Transform* player) {
  _linkedQuest = Ref<QuestBase>(linkedQuest);
  _player = Ref<Transform>(player);
  // Activated last, so whatever runs on activation finds both references set.
  gameObject().SetActive(true);
}

void QuestZoneBorder::Update() {
  if (Material* mat = _mat.get()) mat->mainTextureOffset.y += _offsetAnimSpeed * Time::deltaTime();
  UIManager* hud = UIManager::Instance;
  const Transform* hero = _player.get();
  // The texture scrolls even without a HUD or hero; only the distance check is skipped.
  if (!hud || !hero) return;
  const float d = glm::distance(transform().position(), hero->position());
  if (d >= _borderRadius) {
    hud->ShowQuestBorderWarning(true, _linkedQuest.get());
  } else {
    hud->ShowQuestBorderWarning(false, nullptr);
  }
}

}  // namespace vigil
