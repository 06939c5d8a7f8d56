#pragma once
// Steps every live animator once per frame (EngineSystem::AfterUpdate, scaled delta) and keeps
// the controllers and clip files read from assets/, each parsed once per engine.
// One of the engine's fixed set (platform/Systems.h); main thread only.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"

namespace vigil {

class Animator;

class AnimatorSystem final : public EngineSystem {
 public:
  void AfterUpdate(float dt) override;

  // A controller asset by assets-relative path, cached; nullptr (logged) when it cannot be read.
  std::shared_ptr<const AnimatorController> LoadController(const std::string& path);
  // A clip file by assets-relative path, cached; nullptr + err when it cannot be read.
  std::shared_ptr<const AnimationClip> LoadClip(const std::string& path, std::string& err);

  int liveCount() const { return static_cast<int>(_live.size()) - _holes; }

  // Used by Animator::OnEnable/OnDisable.
  void Add(Animator* a);
  void Remove(Animator* a);

 private:
  std::vector<Ref<Animator>> _live;
  int _holes = 0;
  std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> _controllers;
  std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> _clips;
};

}  // namespace vigil
