/*
 * Turns the agent's ground speed into one of three gaits each frame and fires the matching
 * animator trigger only when the gait changes.
 */
#include "game/combat/AgentLocomotion.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/nav/NavMeshAgent.h"

namespace vigil {

void AgentLocomotion::Reflect(ClassBuilder&) {}

void AgentLocomotion::Awake() {
  _anim = GetComponent<Animator>();
  _agent = GetComponent<NavMeshAgent>();
}

AgentLocomotion::Gait AgentLocomotion::GaitForSpeed(float v) {
  if (v < 0.3f) return Gait::Idle;
  return v < 3.f ? Gait::Walk : Gait::Run;
}

void AgentLocomotion::Update() {
  Animator* anim = _anim.get();
  NavMeshAgent* agent = _agent.get();
  if (!anim || !agent) return;
  Vec3 v = agent->enabled() ? agent->velocity() : Vec3(0);
  // Height is left out, so slopes don't change the gait: a velocity of (3, 9, 4) counts as 5,
  // which is Run.
  Gait g = GaitForSpeed(std::sqrt(v.x * v.x + v.z * v.z));
  // _gait starts as Idle, so without _sent an agent that begins at rest would never get its first
  // "Idle" trigger.
  if (_sent && g == _gait) return;
  _gait = g;
  _sent = true;
  switch (g) {
    case Gait::Idle: anim->SetTrigger("Idle"); break;
    case Gait::Walk: anim->SetTrigger("Walk"); break;
    case Gait::Run: anim->SetTrigger("Run"); break;
  }
}

}  // namespace vigil
