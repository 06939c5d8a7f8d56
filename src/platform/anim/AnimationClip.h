#pragma once
// A keyframed clip: local positions and rotations of named bones over time, with linear
// interpolation of positions and spherical interpolation of rotations, optional looping, a
// constant root velocity for root motion, and events at normalised times.
//
// Built in code (AddPositionKey, AddRotationKey, AddEvent, SetRootMotion) or read from JSON
// (FromJson; the format is in docs/engine/anim.md). Times in seconds, angles in degrees in JSON.
// Immutable once handed to a controller; shared between every animator that plays it.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace vigil {

struct AnimationEvent {
  float normalizedTime = 0;  // 0..1 of the clip's length
  std::string function;      // operation name, called on the components of the animator's object
  MethodArg arg;             // optional constant argument
};

class AnimationClip {
 public:
  struct PositionKey {
    float time;  // seconds
    Vec3 value;  // local position
  };
  struct RotationKey {
    float time;  // seconds
    Quat value;  // local rotation
    // What a slerp towards the next key needs that stays the same for the whole segment, set
    // whenever the keys change: the next key's value on this key's side of the sphere, the
    // angle between the two (radians) and its sine; `linear` when they are so close that the
    // blend is a linear one.
    Quat toNext{1, 0, 0, 0};
    float angle = 0;
    float sinAngle = 0;
    bool linear = true;
  };
  // One animated bone: a child transform of the animator's object found by name at any depth,
  // or by a path of names ("Hips/Spine") below the animator's object.
  struct BoneTrack {
    std::string bone;
    std::vector<PositionKey> positions;  // sorted by time; empty: position not animated
    std::vector<RotationKey> rotations;  // sorted by time; empty: rotation not animated
  };

  // `length` in seconds [Limit: > 0; smaller values become 1/60 s].
  explicit AnimationClip(std::string name = {}, float length = 1, bool loop = false);

  const std::string& name() const { return _name; }
  float length() const { return _length; }
  bool loop() const { return _loop; }
  void SetLength(float seconds);
  void SetLoop(bool loop) { _loop = loop; }

  // Keys may come in any order; a key at an existing time replaces it. Time clamped to 0..length.
  void AddPositionKey(const std::string& bone, float time, const Vec3& localPosition);
  void AddRotationKey(const std::string& bone, float time, const Quat& localRotation);
  // `normalizedTime` clamped to 0..1.
  void AddEvent(float normalizedTime, std::string function, MethodArg arg = {});
  // Root velocity in the character's own space (+Z forward), world units per second at speed 1,
  // and a turn rate about the up axis in degrees per second.
  void SetRootMotion(const Vec3& velocity, float yawDegreesPerSecond = 0);

  const Vec3& rootVelocity() const { return _rootVelocity; }
  // Whether the clip carries root motion at all (an in-place clip leaves a body to physics).
  bool hasRootMotion() const { return _hasRootMotion; }
  float rootYawSpeed() const { return _rootYawSpeed; }
  const std::vector<BoneTrack>& tracks() const { return _tracks; }
  const std::vector<AnimationEvent>& events() const { return _events; }

  // Seconds into the clip at `normalizedTime` (1 = one length): wrapped when looping, else
  // clamped to the last frame.
  float LocalTime(float normalizedTime) const;
  static Vec3 SamplePosition(const std::vector<PositionKey>& keys, float time);
  // The same rotation as math::Slerp between the keys either side of `time`.
  static Quat SampleRotation(const std::vector<RotationKey>& keys, float time);

  // Reads one clip object; nullptr and `err` (naming `label`) when the data is malformed.
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, const std::string& label,
                                                 std::string& err);
  static std::shared_ptr<AnimationClip> FromJsonText(const std::string& text,
                                                     const std::string& label, std::string& err);

 private:
  BoneTrack& Track(const std::string& bone);

  std::string _name;
  float _length = 1;
  bool _loop = false;
  Vec3 _rootVelocity{0};
  bool _hasRootMotion = false;
  float _rootYawSpeed = 0;
  std::vector<BoneTrack> _tracks;
  std::unordered_map<std::string, size_t> _trackIndex;
  std::vector<AnimationEvent> _events;
};

}  // namespace vigil
