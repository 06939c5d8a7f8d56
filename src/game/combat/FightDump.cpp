/*
 * Takes a read-only snapshot of the current fight as JSON, starting from the FightManager and
 * going on to its opponent, the hero's FightController and the FightRing on the current camera.
 * Missing objects give null, an empty string or a default number, so the keys stay the same
 * whenever a manager exists.
 */
#include "game/combat/FightDump.h"

#include "game/combat/Enemy.h"
#include "game/combat/FightButton.h"
#include "game/combat/FightController.h"
#include "game/combat/FightManager.h"
#include "game/combat/FightRing.h"
#include "game/hero/PlayerControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace vigil {

nlohmann::json FightDump() {
  const FightManager* manager = FightManager::Instance;
  if (!manager) return nullptr;
  nlohmann::json j;
  j["active"] = manager->IsFight();
  j["fighters"] = manager->fighters().size();
  j["buttonLit"] = manager->fightButton() && manager->fightButton()->isActive();
  const Transform* cam = manager->CurrentCamTrns();
  j["camera"] = cam ? cam->gameObject().name() : "";
  if (const Enemy* opponent = manager->currentEnemy()) {
    j["opponent"] = {{"name", opponent->gameObject().name()},
                     {"state", EnemyStateName(opponent->State())},
                     {"health", opponent->Health}};
  } else {
    j["opponent"] = nullptr;
  }
  const PlayerControl* hero = PlayerControl::Instance;
  const FightController* fighter = hero ? hero->Fighter() : nullptr;
  j["heroFighterState"] = fighter ? FighterStateName(fighter->CurrentState()) : "";
  // Looked up on whichever camera is current, so a camera without a ring reports -1 and 0. An
  // existing ring also gives -1 when it has no pair of fighters or nobody to measure.
  const FightRing* ring = cam ? cam->gameObject().GetComponent<FightRing>() : nullptr;
  j["ring"] = {{"nearestBystander", ring ? ring->NearestBystander() : -1.f}, {"held", ring ? ring->held() : 0}};
  return j;
}

}  // namespace vigil
