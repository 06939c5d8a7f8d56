#pragma once
// Owns the running position tweens of one Engine and steps them in AfterUpdate with the
// frame's scaled delta (seconds of game time). Reached through Tween's static calls, or
// Engine::System<TweenSystem>(); one of the fixed set (platform/Systems.h).
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace vigil {

class TweenSystem final : public EngineSystem {
 public:
  TweenSystem();
  ~TweenSystem() override;

  TweenId Start(Transform& t, const Vec3& to, float seconds, Ease ease, bool local,
                std::function<void()> onComplete);
  void Kill(TweenId id);
  bool IsRunning(TweenId id) const;
  size_t count() const;

  void AfterUpdate(float dt) override;

 private:
  struct Running;
  std::vector<std::unique_ptr<Running>> _tweens;
  TweenId _nextId = 1;
};

}  // namespace vigil
