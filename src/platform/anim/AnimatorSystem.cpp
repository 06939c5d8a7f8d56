#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"

namespace vigil {

void AnimatorSystem::AfterUpdate(float dt) {
  // Animators enabled during this walk join next frame; those removed leave holes, compacted
  // after the walk so slots stay valid while handlers run.
  const size_t n = _live.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = _live[i].get();
    if (a && a->isActiveAndEnabled()) a->Step(dt);
  }
  if (_holes == 0) return;
  std::vector<Ref<Animator>> kept;
  kept.reserve(_live.size());
  for (auto& r : _live) {
    Animator* a = r.get();
    if (!a || a->_systemSlot < 0) continue;
    a->_systemSlot = static_cast<int>(kept.size());
    kept.push_back(r);
  }
  _live.swap(kept);
  _holes = 0;
}

void AnimatorSystem::Add(Animator* a) {
  if (a->_systemSlot >= 0) return;
  a->_systemSlot = static_cast<int>(_live.size());
  _live.emplace_back(a);
}

void AnimatorSystem::Remove(Animator* a) {
  if (a->_systemSlot < 0) return;
  _live[static_cast<size_t>(a->_systemSlot)].reset();
  a->_systemSlot = -1;
  ++_holes;
}

std::shared_ptr<const AnimationClip> AnimatorSystem::LoadClip(const std::string& path,
                                                              std::string& err) {
  if (auto it = _clips.find(path); it != _clips.end()) return it->second;
  Engine* e = Engine::TryCurrent();
  std::string text;
  if (!e || !e->assets().ReadText(path, text, err)) {
    if (!e) err = "no engine";
    return nullptr;
  }
  std::shared_ptr<const AnimationClip> clip =
      AnimationClip::FromJsonText(text, "assets/" + path, err);
  if (clip) _clips[path] = clip;
  return clip;
}

std::shared_ptr<const AnimatorController> AnimatorSystem::LoadController(const std::string& path) {
  if (auto it = _controllers.find(path); it != _controllers.end()) return it->second;
  Engine* e = Engine::TryCurrent();
  std::string text, err;
  if (!e || !e->assets().ReadText(path, text, err)) {
    Log::Error("animator controller: " + (e ? err : std::string("no engine")));
    _controllers[path] = nullptr;  // reported once
    return nullptr;
  }
  auto loader = [this](const std::string& clipPath, std::string& clipErr) {
    return LoadClip(clipPath, clipErr);
  };
  auto c = AnimatorController::FromJson(text, "assets/" + path, err, {}, loader);
  if (!c) Log::Error(err);
  _controllers[path] = c;
  return c;
}

}  // namespace vigil
