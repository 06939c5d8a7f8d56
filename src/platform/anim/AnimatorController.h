#pragma once
// An animator controller: parameters with defaults, states playing a clip or a 1D blend of clips
// on a float parameter, transitions between them (conditions, exit time, blend duration) and
// any-state transitions. Read from a JSON asset (format in docs/engine/anim.md); immutable
// afterwards and shared by every animator using it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace vigil {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
  std::string name;
  int hash = 0;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0;  // float value, int value, or 0/1 for bools and triggers
};

struct AnimatorCondition {
  int parameter = -1;  // index into parameters()
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  int target = -1;  // index into states()
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;                // normalised time of the source state
  float duration = 0;                // blend time, seconds (0: a cut)
  float offset = 0;                  // normalised start time in the target
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorBlendChild {
  std::shared_ptr<const AnimationClip> clip;
  float threshold = 0;
};

struct AnimatorState {
  std::string name;
  int hash = 0;
  float speed = 1;
  std::shared_ptr<const AnimationClip> clip;  // a plain state; null when blending
  int blendParameter = -1;                    // float parameter index of a 1D blend tree
  std::vector<AnimatorBlendChild> blend;      // sorted by threshold
  std::vector<AnimatorTransition> transitions;
  std::vector<std::string> behaviours;  // registered StateMachineBehaviour names
};

class AnimatorController {
 public:
  using ClipTable = std::unordered_map<std::string, std::shared_ptr<const AnimationClip>>;
  // Loads a clip file by assets-relative path; nullptr + err when it cannot.
  using ClipLoader = std::function<std::shared_ptr<const AnimationClip>(const std::string& path,
                                                                        std::string& err)>;

  // Parses controller JSON. Clip names used by states are looked up in `codeClips` first, then
  // in the file's "clips" table (inline clips, or paths read through `loader`).
  // nullptr + err (naming `label`) on malformed data.
  static std::shared_ptr<const AnimatorController> FromJson(const std::string& text,
                                                            const std::string& label,
                                                            std::string& err,
                                                            const ClipTable& codeClips = {},
                                                            const ClipLoader& loader = {});

  // The id of a parameter or state name (32-bit FNV-1a); Animator::StringToHash is the same.
  static int HashOf(std::string_view name);

  const std::vector<AnimatorParameter>& parameters() const { return _parameters; }
  const std::vector<AnimatorState>& states() const { return _states; }
  const std::vector<AnimatorTransition>& anyStateTransitions() const { return _anyState; }
  int defaultState() const { return _defaultState; }
  int FindParameter(int hash) const;  // -1 when absent
  int FindState(int hash) const;      // -1 when absent

  // Every bone any clip animates, in a fixed order, and for a clip the bone index of each of
  // its tracks.
  const std::vector<std::string>& bones() const { return _bones; }
  const std::vector<int>& TrackBones(const AnimationClip* clip) const;

 private:
  class Parser;
  void IndexBones();

  std::vector<AnimatorParameter> _parameters;
  std::vector<AnimatorState> _states;
  std::vector<AnimatorTransition> _anyState;
  int _defaultState = 0;
  std::unordered_map<int, int> _parameterByHash;
  std::unordered_map<int, int> _stateByHash;
  std::vector<std::string> _bones;
  std::unordered_map<const AnimationClip*, std::vector<int>> _trackBones;
  std::vector<std::shared_ptr<const AnimationClip>> _clips;  // keeps every referenced clip
};

}  // namespace vigil
