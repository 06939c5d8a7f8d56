/*
 * Passes the hero's button presses to the FightController and adds two things that last over
 * several frames. Attack may arm a short step towards the opponent, which Update advances through
 * Lunge until its time runs out or the swing ends. Block remembers that the button is held, and
 * Update raises the guard again whenever the controller is back to Normal in a fight. Without a
 * controller the presses have no effect on the fighter.
 */
#include "game/combat/FightPlayerBehaviour.h"

#include <algorithm>

#include "game/combat/FightController.h"
#include "game/hero/PlayerStats.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace vigil {

void FightPlayerBehaviour::Reflect(ClassBuilder& b) {
  b.Method("Attack", &FightPlayerBehaviour::Attack)
      .Method("Block", &FightPlayerBehaviour::Block)
      .Method("Move", &FightPlayerBehaviour::Move)
      .Method("StopMoving", &FightPlayerBehaviour::StopMoving)
      .Field("_lungeRange", &FightPlayerBehaviour::_lungeRange);
}

namespace {
constexpr float kLungeSeconds = 0.2f;
// Where the step in ends: inside the punching distances the opponent keeps (1.0 to 1.3).
constexpr float kLungeStop = 1.15f;
}  // namespace

void FightPlayerBehaviour::Start() {
  _fightController = GetComponent<FightController>();
  if (!_fightController)
    Log::Error("FightPlayerBehaviour on '" + gameObject().Path() +
               "': no FightController on the object");
}

FightController* FightPlayerBehaviour::Controller() const { return _fightController.get(); }

void FightPlayerBehaviour::Attack() {
  FightController* c = Controller();
  if (!c) return;
  const bool wasNormal = c->CurrentState() == FighterStates::Normal;
  c->Hit();
  // The step is armed only if this very press started the swing. Without wasNormal, a second tap
  // during a punch would also find Attacking and restart the step.
  if (!wasNormal || c->CurrentState() != FighterStates::Attacking || !c->IsFight()) return;
  const Transform* enemy = c->Enemy();
  if (!enemy) return;
  const float d = glm::distance(transform().position(), enemy->position());
  if (d > PlayerStats::MaximumFightDistance && d <= _lungeRange) _lungeLeft = kLungeSeconds;
}

void FightPlayerBehaviour::Lunge(float dt) {
  FightController* c = Controller();
  const Transform* enemy = c ? c->Enemy() : nullptr;
  Rigidbody* body = GetComponent<Rigidbody>();
  // Zero time left keeps Update from calling Lunge again, and the zero velocity replaces the one
  // the step gave the body.
  auto stop = [&] {
    _lungeLeft = 0;
    if (body) body->ApplyRootVelocity(Vec3(0));
  };
  if (!enemy || !c->IsFight() || c->CurrentState() != FighterStates::Attacking || dt <= 0)
    return stop();
  Transform& self = transform();
  Vec3 to = enemy->position() - self.position();
  to.y = 0;
  const float d = glm::length(to);
  if (d <= kLungeStop) return stop();
  // The rest of the way in the time left, at least one frame's worth.
  const float t = std::max(_lungeLeft, dt);
  const Vec3 velocity = to / d * ((d - kLungeStop) / t);
  _lungeLeft -= dt;
  // Without a body, or when it refuses the velocity, the transform is moved directly by the same
  // amount.
  if (!body || !body->ApplyRootVelocity(velocity)) self.SetPosition(self.position() + velocity * dt);
  if (_lungeLeft <= 0) stop();
}

void FightPlayerBehaviour::Block(bool block) {
  // Stored even if the controller ignores the request, which is what lets Update raise the guard
  // later.
  _blockHeld = block;
  if (FightController* c = Controller()) c->Block(block);
}

void FightPlayerBehaviour::Update() {
  FightController* c = Controller();
  if (_lungeLeft > 0) Lunge(Time::deltaTime());
  if (!_blockHeld || !c) return;
  if (!c->IsFight()) {
    _blockHeld = false;  // the fight is over: the hold belonged to it
    return;
  }
  if (c->CurrentState() == FighterStates::Normal) c->Block(true);
}

void FightPlayerBehaviour::Move(int direction) {
  if (FightController* c = Controller()) c->Move(true, direction);
}

void FightPlayerBehaviour::StopMoving() {
  if (FightController* c = Controller()) c->Move(false, 0);
}

}  // namespace vigil
