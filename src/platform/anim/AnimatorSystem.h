#pragma once
// Steps every live animator once per frame (EngineSystem::AfterUpdate, scaled delta) and keeps
// the controllers and clip files read from assets/, each parsed once per engine.
//
// Level of detail: an animator within lodDistance of the main camera steps and poses every
// frame. One farther poses its bones only every 2nd frame, beyond twice that every 4th, beyond
// four times every 8th (each on frames of its own, so the work spreads), with the pose of that
// moment: a far character is coarser in time, never behind. Between those frames one that root
// motion moves (a fighter) still steps its state machine, events and root motion every frame;
// any other waits untouched and its next step covers the game time since its last. Without a
// main camera every animator steps and poses every frame.
//
// The walk reads only the system's own compact record of each animator (its frames, the time it
// has gathered, whether root motion moves it), so an animator that waits costs a few bytes read;
// those due this frame are fetched ahead a few steps before their own (object, arrays, bones),
// as each character's objects lie apart in memory.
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

  // Distance (world units) within which bones are posed every frame; <= 0 poses all every
  // frame. Default 20.
  void SetLodDistance(float d) { _lodDistance = d; }
  float lodDistance() const { return _lodDistance; }
  // Frames between steps for an animator `distance` away from the camera: 1, 2, 4 or 8.
  int PoseInterval(float distance) const;
  int posesWritten() const { return _posesWritten; }  // animators stepped (and posed) in the last frame

  // Used by Animator::OnEnable/OnDisable and Animator::SetApplyRootMotion.
  void Add(Animator* a);
  void Remove(Animator* a);
  void SetRootMotion(const Animator& a, bool on);

 private:
  // One live animator, as the walk sees it without reading the animator itself.
  struct Entry {
    Ref<Animator> animator;  // none once removed (a hole until the walk is over)
    float gathered = 0;      // game time since its last step
    uint32_t phase = 0;      // spreads the far animators' frames over the frames
    int every = 1;           // frames between its steps, from its last one
    bool rootMotion = false;  // steps every frame whatever its distance
  };
  struct Due {
    uint32_t entry;
    Animator* animator;  // this frame only: objects are destroyed at the end of the frame
  };
  static constexpr size_t kAhead = 3;  // animators between one round of fetching and the next
  void StepDue(const Due& d, const Vec3& eye, bool lod);
  void Compact();

  std::vector<Entry> _live;
  std::vector<Due> _due;  // scratch of AfterUpdate
  int _holes = 0;
  float _lodDistance = 20;
  uint32_t _nextPhase = 0;
  uint64_t _frame = 0;
  int _posesWritten = 0;
  std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> _controllers;
  std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> _clips;
};

}  // namespace vigil
