#pragma once
// Position tweens on game time: a transform moves from where it is to a target over a number
// of seconds of game time, with an easing, then a completion callback runs once. Driven by
// TweenSystem in the frame's AfterUpdate with the scaled delta, so a time scale of 0 freezes
// every tween. A tween whose transform is destroyed is dropped without its callback.
#include <cstdint>
#include <functional>

#include "platform/core/Math.h"

namespace vigil {

class Transform;

enum class Ease { Linear, OutQuad };

using TweenId = uint64_t;  // 0 is never a tween

class Tween {
 public:
  // Moves `t`'s world position from its current value to `to` over `seconds` of game time
  // [Limit: >= 0; 0 lands at the next step that advances time]. Starting a move on a transform that already has
  // one in the same space replaces that one (its callback does not run). `onComplete` runs
  // once, after the final position is set, at the end of the step that finished it; it may
  // start or kill tweens. Needs a current Engine (none: logged, returns 0).
  static TweenId Move(Transform& t, const Vec3& to, float seconds, Ease ease = Ease::Linear,
                      std::function<void()> onComplete = {});
  // The same on the local position (relative to the parent).
  static TweenId MoveLocal(Transform& t, const Vec3& to, float seconds, Ease ease = Ease::Linear,
                           std::function<void()> onComplete = {});
  // Stops a tween where it is, without its callback; unknown or finished ids do nothing.
  static void Kill(TweenId id);
  static bool IsRunning(TweenId id);

  // Eased fraction of the way at `progress` (0..1, clamped).
  static float Evaluate(Ease ease, float progress);
};

}  // namespace vigil
