/*
 * Keeps bystanders out of a circle around the midpoint between the two fighters, whom it reads
 * from the FightCamera on the same object. Update moves those inside to the edge and stops their
 * agents, noting the ones it stopped, and OnDisable lets exactly those walk again.
 */
#include "game/combat/FightRing.h"

#include <algorithm>

#include "game/combat/FightCamera.h"
#include "game/combat/LivingEntity.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"

namespace vigil {

void FightRing::Reflect(ClassBuilder& b) { b.Field("Radius", &FightRing::Radius); }

void FightRing::Update() {
  const FightCamera* cam = GetComponent<FightCamera>();
  const Transform* player = cam ? cam->player() : nullptr;
  const Transform* enemy = cam ? cam->enemy() : nullptr;
  if (!player || !enemy) return;
  const Vec3 middle = (player->position() + enemy->position()) * 0.5f;
  const Navigation* nav = Engine::Current().GetSystem<Navigation>();
  for (LivingEntity* person : Engine::Current().FindObjectsOfType<LivingEntity>()) {
    const Transform& t = person->transform();
    if (person->Dead || t.IsChildOf(*enemy) || t.IsChildOf(*player)) continue;
    Vec3 away = t.position() - middle;
    away.y = 0;
    const float dist = glm::length(away);
    if (dist >= Radius) continue;
    NavMeshAgent* agent = person->NavAgent();
    if (!agent || !agent->enabled()) continue;
    // Somebody standing on the midpoint has no direction away from it, so the x axis is used and
    // the division by zero avoided.
    const Vec3 dir = dist > 1e-3f ? away / dist : Vec3(1, 0, 0);
    Vec3 edge = middle + dir * Radius;
    edge.y = t.position().y;
    Vec3 onMesh = edge;
    // With no walkable point near the edge the person stays put and is tried again next frame.
    if (nav && !nav->SamplePosition(edge, onMesh, agent->areaMask())) continue;
    agent->Warp(onMesh);
    // An agent that something else had stopped is moved but not noted, so OnDisable does not set
    // it walking.
    if (!agent->isStopped()) {
      agent->SetStopped(true);
      _held.emplace_back(agent);
    }
  }
}

float FightRing::NearestBystander() const {
  const FightCamera* cam = GetComponent<FightCamera>();
  const Transform* player = cam ? cam->player() : nullptr;
  const Transform* enemy = cam ? cam->enemy() : nullptr;
  if (!player || !enemy || !isActiveAndEnabled()) return -1;
  const Vec3 middle = (player->position() + enemy->position()) * 0.5f;
  float nearest = -1;
  for (const LivingEntity* person : Engine::Current().FindObjectsOfType<LivingEntity>()) {
    const Transform& t = person->transform();
    // People without an enabled agent count here although Update cannot move them, so the result
    // can be smaller than Radius.
    if (person->Dead || t.IsChildOf(*enemy) || t.IsChildOf(*player)) continue;
    Vec3 d = t.position() - middle;
    d.y = 0;
    const float dist = glm::length(d);
    if (nearest < 0 || dist < nearest) nearest = dist;
  }
  return nearest;
}

void FightRing::OnDisable() {
  for (const Ref<NavMeshAgent>& r : _held) {
    if (NavMeshAgent* agent = r.get()) agent->SetStopped(false);
  }
  _held.clear();
}

}  // namespace vigil
