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
  _due.clear();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = _live[i];
    if (e.animator.id() == 0) continue;
    // A far one that root motion does not move waits for its frame with nothing touched but
    // this, then steps over the time gathered meanwhile.
    e.gathered += dt;
    const bool waits = camera && !e.rootMotion && e.every > 1;
    if (waits && (_frame + e.phase) % static_cast<uint64_t>(e.every) != 0) continue;
    _due.push_back({static_cast<uint32_t>(i), nullptr});
  }
  // The due ones' objects, what those point to (arrays, game object) and their bones lie apart
  // in memory; read as each steps they would wait for memory one read after another. So they
  // are asked for ahead, each round of that a few animators before the round that needs it,
  // while the one in between steps.
  for (Due& d : _due) d.animator = _live[d.entry].animator.get();
  const size_t m = _due.size();
  auto ahead = [&](size_t k, void (Animator::*fetch)() const) {
    if (k < m && _due[k].animator) (_due[k].animator->*fetch)();
  };
  for (size_t k = 0; k < kAhead * 3; ++k) ahead(k, &Animator::PrefetchSelf);
  for (size_t k = 0; k < kAhead * 2; ++k) ahead(k, &Animator::PrefetchArrays);
  for (size_t k = 0; k < kAhead; ++k) ahead(k, &Animator::PrefetchBones);
  for (size_t k = 0; k < m; ++k) {
    ahead(k + kAhead * 3, &Animator::PrefetchSelf);
    ahead(k + kAhead * 2, &Animator::PrefetchArrays);
    ahead(k + kAhead, &Animator::PrefetchBones);
    StepDue(_due[k], eye, camera != nullptr);
  }
  _due.clear();
  if (_holes > 0) Compact();
}

void AnimatorSystem::StepDue(const Due& d, const Vec3& eye, bool lod) {
  Entry& e = _live[d.entry];
  Animator* a = d.animator;
  // A handler earlier in this walk may have switched it off.
  if (!a || e.animator.id() == 0) return;
  if (!a->isActiveAndEnabled()) {
    e.gathered = 0;
    return;
  }
  const float step = e.gathered;
  e.gathered = 0;
  bool pose = true;
  e.every = 1;
  if (lod) {
    e.every = PoseInterval(glm::distance(eye, a->transform().position()));
    pose = e.every == 1 || (_frame + e.phase) % static_cast<uint64_t>(e.every) == 0;
  }
  if (pose) ++_posesWritten;
  a->Step(step, pose);
}

void AnimatorSystem::Compact() {
  size_t kept = 0;
  for (size_t i = 0; i < _live.size(); ++i) {
    Animator* a = _live[i].animator.get();
    if (!a || a->_systemSlot < 0) continue;
    a->_systemSlot = static_cast<int>(kept);
    _live[kept++] = _live[i];
  }
  _live.resize(kept);
  _holes = 0;
}

void AnimatorSystem::Add(Animator* a) {
  if (a->_systemSlot >= 0) return;
  a->_systemSlot = static_cast<int>(_live.size());
  Entry e;
  e.animator = a;
  e.phase = _nextPhase++;
  e.rootMotion = a->applyRootMotion();
  // Switched off and on again, it carries on with the frames and the time it had.
  e.gathered = a->_lodTime;
  e.every = a->_lodEvery;
  _live.push_back(e);
}

void AnimatorSystem::Remove(Animator* a) {
  if (a->_systemSlot < 0) return;
  Entry& e = _live[static_cast<size_t>(a->_systemSlot)];
  a->_lodTime = e.gathered;
  a->_lodEvery = e.every;
  e.animator.reset();
  a->_systemSlot = -1;
  ++_holes;
}

void AnimatorSystem::SetRootMotion(const Animator& a, bool on) {
  if (a._systemSlot >= 0) _live[static_cast<size_t>(a._systemSlot)].rootMotion = on;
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
