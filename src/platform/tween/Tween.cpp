/*
 * Forwards tween calls to the current engine's TweenSystem and evaluates easing curves on their
 * own, without an engine. Starting a tween with no engine logs an error and returns 0, while Kill
 * and IsRunning quietly treat a missing engine or system as having no tweens.
 */
#include "platform/tween/Tween.h"

#include <tweeny.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenSystem.h"

namespace vigil {
namespace {

TweenSystem* System(const char* what) {
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    Log::Error(std::string("Tween::") + what + " without an engine; ignored");
    return nullptr;
  }
  return &engine->System<TweenSystem>();
}

}  // namespace

TweenId Tween::Move(Transform& t, const Vec3& to, float seconds, Ease ease, std::function<void()> onComplete) {
  TweenSystem* s = System("Move");
  // The bool picks the space: false moves the world position, true the local one.
  return s ? s->Start(t, to, seconds, ease, false, std::move(onComplete)) : 0;
}

TweenId Tween::MoveLocal(Transform& t, const Vec3& to, float seconds, Ease ease,
                         std::function<void()> onComplete) {
  TweenSystem* s = System("MoveLocal");
  return s ? s->Start(t, to, seconds, ease, true, std::move(onComplete)) : 0;
}

void Tween::Kill(TweenId id) {
  if (Engine* engine = Engine::TryCurrent()) {
    if (auto* s = engine->GetSystem<TweenSystem>()) s->Kill(id);
  }
}

bool Tween::IsRunning(TweenId id) {
  Engine* engine = Engine::TryCurrent();
  auto* s = engine ? engine->GetSystem<TweenSystem>() : nullptr;
  return s && s->IsRunning(id);
}

float Tween::Evaluate(Ease ease, float progress) {
  // Progress 1.5 counts as 1; at 0.5, Linear gives 0.5 and OutQuad 0.75.
  float p = std::clamp(progress, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear:
      return tweeny::easing::linear.run(p, 0.f, 1.f);
    case Ease::OutQuad:
      return tweeny::easing::quadraticOut.run(p, 0.f, 1.f);
  }
  // Reached only by a value outside the enum, which is treated as linear.
  return p;
}

}  // namespace vigil
