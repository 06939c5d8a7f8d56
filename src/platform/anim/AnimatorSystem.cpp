#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

namespace vigil {

int AnimatorSystem::PoseInterval(float distance) const {
  if (_lodDistance <= 0 || distance < _lodDistance) return 1;
  if (distance < _lodDistance * 2) return 2;
  if (distance < _lodDistance * 4) return 4;
  return 8;
}

void AnimatorSystem::AfterUpdate(float dt) {
  ++_frame;
  _posesWritten = 0;
  const Camera* camera = _lodDistance > 0 ? Camera::main() : nullptr;
  const Vec3 eye = camera ? camera->transform().position() : Vec3(0);
  // Animators enabled during this walk join next frame; those removed leave holes, compacted
  // after the walk so slots stay valid while handlers run.
  const size_t n = _live.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = _live[i].get();
    if (!a) continue;
    // A far one that root motion does not move waits for its frame with nothing touched but
    // this, then steps over the time gathered meanwhile.
    a->_lodTime += dt;
    const bool waits = camera && !a->applyRootMotion && a->_lodEvery > 1;
    if (waits && (_frame + a->_lodPhase) % static_cast<uint64_t>(a->_lodEvery) != 0) continue;
    if (!a->isActiveAndEnabled()) {
      a->_lodTime = 0;
      continue;
    }
    const float step = a->_lodTime;
    a->_lodTime = 0;
    bool pose = true;
    a->_lodEvery = 1;
    if (camera) {
      a->_lodEvery = PoseInterval(glm::distance(eye, a->transform().position()));
      pose = a->_lodEvery == 1 || (_frame + a->_lodPhase) % static_cast<uint64_t>(a->_lodEvery) == 0;
    }
    if (pose) ++_posesWritten;
    a->Step(step, pose);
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
  a->_lodPhase = _nextPhase++;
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
