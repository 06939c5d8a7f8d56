#pragma once
// A behaviour attached to one state of an animator: told when the animator enters the state
// and when it leaves it. Attached from code (Animator::AddBehaviour) or named in the controller
// asset ("behaviours": ["WingsBehaviour"]), in which case the name must be registered here first
// (gameplay registers its behaviours with its component types).
//
// Each animator owns its own instances. Calls happen on the main thread inside the animator
// step, after the frame's pose has been written; a behaviour may deactivate or destroy the
// animator's object.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vigil {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  int nameHash = 0;          // Animator::StringToHash(name)
  float normalizedTime = 0;  // 1 per length of the state's motion; grows past 1 while it plays
  float length = 0;          // seconds of the motion at speed 1
  float speed = 1;           // the state's own speed multiplier
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  // The animator entered `state` (a transition into it started, or the controller was set).
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  // The animator left `state`: a transition out of it finished (or an immediate one fired).
  // Told once per visit of the state.
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}

  using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
  // Registers a behaviour type under `name` for controller assets. Main thread, at start-up.
  template <class T>
  static void Register(const std::string& name) {
    RegisterFactory(name, [] { return std::make_unique<T>(); });
  }
  static void RegisterFactory(const std::string& name, Factory f);
  // A new instance of the behaviour registered as `name`; nullptr when none is.
  static std::unique_ptr<StateMachineBehaviour> Create(std::string_view name);
  static bool IsRegistered(std::string_view name);
};

}  // namespace vigil
