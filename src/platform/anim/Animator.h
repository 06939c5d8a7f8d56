#pragma once
// The character animator: plays a controller asset's state machine on the bones (child
// transforms found by name) of its object, driven by named float, int, bool and trigger
// parameters; applies root motion; tells state behaviours when their state is left; calls
// animation events by operation name on the components of its object.
//
// Stepped by the AnimatorSystem once per frame after Update, routines and delayed calls, with
// the frame's scaled delta (so it stops with time scale 0). Disabled (SetEnabled(false)), it is
// not stepped: the pose stays as it is and the state resumes where it was when re-enabled.
// When its object is deactivated and activated again it restarts from the default state with
// default parameters.
//
// Scene fields: "controller" (asset path of a controller JSON), "applyRootMotion" (bool),
// "speed" (playback multiplier, >= 0).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace vigil {

class Animator final : public Component {
 public:
  static void Reflect(ClassBuilder& b);

  AssetPath controller;  // read at Awake when no controller was set from code
  float speed = 1;       // playback multiplier [Limit: >= 0]

  // Whether the clips' root velocity moves the object (scene field "applyRootMotion"; default
  // true). One that root motion moves steps every frame at any distance.
  bool applyRootMotion() const { return _applyRootMotion; }
  void SetApplyRootMotion(bool on);

  // Replaces the controller: default state, default parameters, behaviours named by the asset
  // (those added from code stay). nullptr clears it (the animator then does nothing).
  void SetController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* runtimeController() const { return _controller.get(); }

  // Parameter ids: the same hash the controller uses for names.
  static int StringToHash(std::string_view name) { return AnimatorController::HashOf(name); }

  // Setting an unknown parameter, or one of another kind, is logged once per name and ignored.
  void SetFloat(std::string_view name, float value) {
    SetFloatAt(Param(StringToHash(name), kFloat, name), value);
  }
  void SetFloat(int id, float value);
  // Moves the float towards `value` as a critically damped spring with time constant
  // `dampTime` seconds over `deltaTime` seconds (the caller's step). dampTime <= 0 sets it.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    DampFloatAt(Param(StringToHash(name), kFloat, name), value, dampTime, deltaTime);
  }
  void SetFloat(int id, float value, float dampTime, float deltaTime);
  void SetInteger(std::string_view name, int value) {
    SetIntegerAt(Param(StringToHash(name), kInt, name), value);
  }
  void SetInteger(int id, int value);
  void SetBool(std::string_view name, bool value) {
    SetBoolAt(Param(StringToHash(name), kBool, name), value);
  }
  void SetBool(int id, bool value);
  // A trigger stays set until a transition that tests it fires (which clears it) or ResetTrigger.
  void SetTrigger(std::string_view name) {
    SetTriggerAt(Param(StringToHash(name), kTrigger, name), true);
  }
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name) {
    SetTriggerAt(Param(StringToHash(name), kTrigger, name), false);
  }
  void ResetTrigger(int id);
  float GetFloat(std::string_view name) const {
    return ValueAt(Param(StringToHash(name), kFloat, name));
  }
  float GetFloat(int id) const;
  int GetInteger(std::string_view name) const {
    return static_cast<int>(ValueAt(Param(StringToHash(name), kInt, name)));
  }
  int GetInteger(int id) const;
  bool GetBool(std::string_view name) const {
    return ValueAt(Param(StringToHash(name), kBool, name)) != 0;
  }  // also triggers
  bool GetBool(int id) const;
  bool HasParameter(std::string_view name) const;

  // The state playing (the source while a transition blends), and the target of the blend.
  AnimatorStateInfo GetCurrentStateInfo() const;
  AnimatorStateInfo GetNextStateInfo() const;  // empty name when not in a transition
  bool IsInTransition() const { return _inTransition; }
  // Jumps to `state` at `normalizedTime` (the current state is left: its behaviours are told).
  void Play(std::string_view state, float normalizedTime = 0);

  // Attaches `b` to the state named `state` (kept across SetController). Main thread.
  void AddBehaviour(std::string_view state, std::unique_ptr<StateMachineBehaviour> b);
  template <class T>
  T* GetBehaviour() const {
    for (auto& e : _behaviours) {
      if (auto* t = dynamic_cast<T*>(e.behaviour.get())) return t;
    }
    return nullptr;
  }

  // Root motion of the last step: world velocity (units/s) and the displacement it made.
  Vec3 velocity() const { return _velocity; }
  Vec3 deltaPosition() const { return _deltaPosition; }

  // Finds the bones again (after the hierarchy changed) and takes their current local pose as
  // the rest pose for bones a state does not animate.
  void Rebind();

  // One step of `dt` seconds of game time. Called by AnimatorSystem; not for gameplay. Without
  // `writePose` the state machine, events and root motion step as usual but the bones keep
  // their pose (a far character's level of detail); the first step always writes it.
  void Step(float dt, bool writePose = true);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Playing {
    int state = -1;
    float norm = 0;     // normalised time in the state
    float prev = 0;     // before the last advance
    bool fresh = true;  // entered since the last advance: events at the entry time still fire
  };
  struct Attached {
    int stateHash;
    bool fromController;
    std::unique_ptr<StateMachineBehaviour> behaviour;
  };
  struct Notice {
    enum Kind { Event, Enter, Exit } kind;
    const AnimationEvent* event = nullptr;
    AnimatorStateInfo state;
  };
  struct Pose {
    std::vector<Vec3> pos;
    std::vector<Quat> rot;
  };

  static constexpr AnimatorParameterType kFloat = AnimatorParameterType::Float;
  static constexpr AnimatorParameterType kInt = AnimatorParameterType::Int;
  static constexpr AnimatorParameterType kBool = AnimatorParameterType::Bool;
  static constexpr AnimatorParameterType kTrigger = AnimatorParameterType::Trigger;
  // Index of the parameter `id` of `type`, or -1 (logged once per id; `name` for the message).
  int Param(int id, AnimatorParameterType type, std::string_view name = {}) const;
  void SetFloatAt(int index, float value);
  void DampFloatAt(int index, float value, float dampTime, float deltaTime);
  void SetIntegerAt(int index, int value);
  void SetBoolAt(int index, bool value);
  void SetTriggerAt(int index, bool set);
  float ValueAt(int index) const;
  void ResetState();
  void EnterState(Playing& p, int state, float offset);
  void Advance(Playing& p, float dt);
  float StateLength(int state) const;
  bool StateLoops(int state) const;
  // The children of a 1D blend state that weigh anything (at most two), in child order.
  struct BlendPick {
    size_t child[2] = {0, 0};
    float weight[2] = {1, 0};
    int count = 0;  // 0 only when no segment holds the parameter
  };
  BlendPick PickBlend(int state) const;
  enum ScratchPose { kCurrent, kNext, kOne };
  static Pose& Scratch(int which);
  void CollectEvents(const Playing& p);
  void TryTransitions();
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t) const;
  void StartTransition(const AnimatorTransition& t);
  void FinishTransition();
  void SampleState(int state, float norm, Pose& out, Vec3& vel, float& yaw, bool& rooted) const;
  void WritePose(float dt);
  void SampleRoot(int state, Vec3& vel, float& yaw, bool& rooted) const;
  void MoveRoot(float dt);
  void ApplyRootMotion(const Vec3& localVelocity, float yawSpeed, bool rooted, float dt);
  void Dispatch();
  void CallEvent(const AnimationEvent& e);
  AnimatorStateInfo Info(const Playing& p) const;
  // Ask the processor for what the next step reads, ahead of it, in three rounds that the
  // AnimatorSystem runs over a batch of animators: this object; what it points to (its arrays,
  // its object); its bones' transforms.
  void PrefetchSelf() const;
  void PrefetchArrays() const;
  void PrefetchBones() const;
  void SetTriggerNamed(const std::string& name) { SetTrigger(name); }
  void ResetTriggerNamed(const std::string& name) { ResetTrigger(name); }

  std::shared_ptr<const AnimatorController> _controller;
  bool _applyRootMotion = true;
  std::vector<float> _values;
  std::vector<float> _dampVelocity;
  Playing _cur, _next;
  bool _inTransition = false;
  float _elapsed = 0, _duration = 0;
  std::vector<Attached> _behaviours;
  std::vector<Notice> _notices;
  std::vector<Ref<Transform>> _bones;
  Pose _rest;
  bool _bound = false;
  bool _resetOnEnable = false;
  Vec3 _velocity{0}, _deltaPosition{0};
  mutable std::unordered_set<int> _warned;
  uint64_t _epoch = 0;  // bumped by SetController
  int _systemSlot = -1;
  // The AnimatorSystem's record of its frames, kept here while it is switched off.
  int _lodEvery = 1;   // frames between its steps, from its last one
  float _lodTime = 0;  // game time gathered for its next step
  bool _poseWritten = false;  // since the last bind
  friend class AnimatorSystem;
};

}  // namespace vigil
