/*
 * Reads the hero and the hook into JSON and moves the hero on request. The dumps change nothing
 * themselves and give JSON null when their object is missing, while TeleportHero reports failure
 * through its return value and err.
 */
#include "game/hero/HeroDump.h"

#include <cmath>

#include "game/hero/Hook.h"
#include "game/hero/PlayerControl.h"
#include "platform/camera/ThirdPersonOrbitCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace vigil {

nlohmann::json HeroDump() {
  const PlayerControl* hero = PlayerControl::Instance;
  if (!hero) return nullptr;
  const Vec3 p = hero->transform().position();
  return {{"state", PlayerControl::StateName(hero->state())},
          {"position", {p.x, p.y, p.z}},
          {"grounded", hero->IsGrounded()},
          {"sprinting", hero->IsSprinting()}};
}

nlohmann::json HookDump(const Engine& engine) {
  // The gear is inactive while the hero does not aim, so the search includes inactive objects.
  const Hook* hook = engine.FindObjectOfType<Hook>(true);
  if (!hook) return nullptr;
  // The aim is asked for at the time of the dump, whereas the "last" values are what the hook kept
  // from its previous shot.
  const Hook::Aim aim = hook->Aimed();
  return {
      {"shooting", hook->isShot()},
      {"aim", {{"kind", Hook::KindName(aim.kind)}, {"distance", aim.distance}, {"name", aim.name}}},
      {"last",
       {{"kind", Hook::KindName(hook->lastKind())}, {"endDistance", hook->lastEndDistance()}}}};
}

bool TeleportHero(const Vec3& position, std::string& err) {
  PlayerControl* hero = PlayerControl::Instance;
  if (!hero) {
    err = "no hero in the scene";
    return false;
  }
  // All checks come before the first change, so a refused teleport leaves the hero where he was.
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
    err = "teleport position is not finite";
    return false;
  }
  hero->transform().SetPosition(position);
  if (Rigidbody* body = hero->MainRig()) {
    // Without this the hero would carry his old speed, a fall for instance, into the new place.
    body->SetVelocity(Vec3(0));
    body->SetAngularVelocity(Vec3(0));
  }
  // The camera is reset after the move so that it settles around the new position.
  if (ThirdPersonOrbitCamera* cam = hero->CamScript.get()) cam->ResetView();
  return true;
}

}  // namespace vigil
