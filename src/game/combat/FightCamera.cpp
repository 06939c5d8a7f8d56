/*
 * Keeps a camera beside a fight, deriving its place from the distance between the two fighters
 * that Init remembers, so it moves out as they part.
 */
#include "game/combat/FightCamera.h"

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

namespace vigil {

void FightCamera::Reflect(ClassBuilder&) {}

void FightCamera::Init(Transform* player, Transform* enemy) {
  _trns = &transform();
  _playerTrns = player;
  _enemyTrns = enemy;
}

void FightCamera::Positioning() {
  Transform* t = _trns.get();
  Transform* player = _playerTrns.get();
  Transform* enemy = _enemyTrns.get();
  // With a fighter gone the camera keeps its last position, while LateUpdate still applies the
  // pitch.
  if (!t || !player || !enemy) return;
  const float d = glm::distance(player->position(), enemy->position());
  // Fighters 2 units apart give local x = 1 + 2 = 3 and z = 1.
  t->SetLocalPosition({d * 0.5f + OffsetX, t->localPosition().y, d * 0.5f});
}

void FightCamera::LateUpdate() {
  Positioning();
  Transform& t = transform();
  t.SetEulerAngles({Pitch, t.eulerAngles().y, 0});
}

}  // namespace vigil
