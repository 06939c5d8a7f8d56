/*
 * Builds keyframed clips and samples them at a time in seconds. JSON text goes through
 * FromJsonText to FromJson, which checks the fields, constructs the clip with its length and then
 * lets the Read helpers fill it through the same Add and Set methods that code can call. Those
 * methods keep keys and events sorted by time, and the samplers rely on that order for binary
 * search. Rotation keys also carry values worked out for the segment that follows them, so they
 * must be added through AddRotationKey. A reader that fails fills err and returns false, and
 * FromJson then drops the half-built clip.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace vigil {

using Json = nlohmann::json;

namespace {
constexpr float kMinLength = 1.f / 60.f;

// Replacing a key of equal time keeps the times strictly increasing, so the samplers do not divide
// by a zero gap between neighbouring keys.
template <class Key>
void InsertKey(std::vector<Key>& keys, Key k) {
  auto it = std::lower_bound(keys.begin(), keys.end(), k.time,
                             [](const Key& a, float t) { return a.time < t; });
  if (it != keys.end() && it->time == k.time) {
    *it = k;
  } else {
    keys.insert(it, k);
  }
}

// Index of the last key at or before `time` (keys non-empty, sorted).
template <class Key>
size_t KeyBefore(const std::vector<Key>& keys, float time) {
  // With keys at 0, 0.5 and 1, a time of 0.5 finds the key at 1 and steps back to index 1. A time
  // before the first key also gives 0, so callers must compare the time with that key themselves.
  auto it = std::upper_bound(keys.begin(), keys.end(), time,
                             [](float t, const Key& a) { return t < a.time; });
  return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

bool ReadKeyList(const Json& list, const std::string& where, bool rotation, AnimationClip& clip,
                 const std::string& bone, std::string& err) {
  if (!list.is_array()) {
    err = where + ": expected a list of [time, x, y, z] keys";
    return false;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& k = list[i];
    float f[4];
    bool ok = k.is_array() && k.size() == 4;
    for (size_t c = 0; ok && c < 4; ++c) ok = ToFloat(k[c], f[c]);
    if (!ok) {
      err = where + " key " + std::to_string(i) + ": expected [time, x, y, z] numbers that fit a float";
      return false;
    }
    float t = f[0];
    Vec3 v(f[1], f[2], f[3]);
    if (rotation) {
      clip.AddRotationKey(bone, t, math::Euler(v));
    } else {
      clip.AddPositionKey(bone, t, v);
    }
  }
  return true;
}

// Each return assigns `out` and yields true through the comma operator. JSON 3 becomes an int
// while 3.0 becomes a float, so the way a number is written selects the argument type.
bool ReadArg(const Json& a, MethodArg& out) {
  if (a.is_null()) return out = std::monostate{}, true;
  if (a.is_boolean()) return out = a.get<bool>(), true;
  std::string rangeErr;
  if (a.is_number_integer()) {
    // The range is checked on the double before the cast, because converting a value outside int's
    // range is undefined behaviour. The text in rangeErr is dropped; ReadEvents writes its own
    // message.
    if (!codec::WholeFits<int>(a.get<double>(), rangeErr)) return false;
    return out = static_cast<int>(a.get<double>()), true;
  }
  float f;
  if (a.is_number()) return ToFloat(a, f) && (out = f, true);
  if (a.is_string()) return out = a.get<std::string>(), true;
  return false;
}

bool ReadBones(const Json& bones, const std::string& label, AnimationClip& clip, std::string& err) {
  if (!bones.is_object()) {
    err = label + ": 'bones' must be an object of bone name to tracks";
    return false;
  }
  for (auto it = bones.begin(); it != bones.end(); ++it) {
    const std::string where = label + ": bone " + Log::Quote(it.key());
    if (!it->is_object()) {
      err = where + ": expected {\"position\": [...], \"rotation\": [...]}";
      return false;
    }
    for (auto f = it->begin(); f != it->end(); ++f) {
      if (f.key() != "position" && f.key() != "rotation") {
        err = where + ": unknown track " + Log::Quote(f.key());
        return false;
      }
      // Tracks are created key by key, so a bone with an empty object or empty lists adds no track
      // to the clip.
      if (!ReadKeyList(*f, where + "." + f.key(), f.key() == "rotation", clip, it.key(), err))
        return false;
    }
  }
  return true;
}

bool ReadEvents(const Json& events, const std::string& label, AnimationClip& clip,
                std::string& err) {
  if (!events.is_array()) {
    err = label + ": 'events' must be a list";
    return false;
  }
  for (size_t i = 0; i < events.size(); ++i) {
    const Json& e = events[i];
    const std::string where = label + ": event " + std::to_string(i);
    float t = 0;
    if (!e.is_object() || !e.contains("time") || !ToFloat(e["time"], t) ||
        !e.contains("function") || !e["function"].is_string() ||
        e["function"].get<std::string>().empty()) {
      err = where + ": expected {\"time\": 0..1, \"function\": name}";
      return false;
    }
    // AddEvent would clamp such a time silently; refusing it here reports the mistake in the data.
    // The negated test also catches NaN.
    if (!(t >= 0 && t <= 1)) {
      err = where + ": time must be a normalised time 0..1";
      return false;
    }
    MethodArg arg;
    if (e.contains("arg") && !ReadArg(e["arg"], arg)) {
      err = where + ": 'arg' must be a boolean, number (that fits) or string";
      return false;
    }
    clip.AddEvent(t, e["function"].get<std::string>(), arg);
  }
  return true;
}

bool ReadRootMotion(const Json& rm, const std::string& label, AnimationClip& clip,
                    std::string& err) {
  Vec3 v(0);
  float yaw = 0;
  if (!rm.is_object()) {
    err = label + ": 'rootMotion' must be {\"velocity\": [x, y, z], \"yawSpeed\": degrees/s}";
    return false;
  }
  if (rm.contains("velocity")) {
    float f[3];
    std::string e;
    if (!codec::Floats(rm["velocity"], f, 3, e)) {
      err = label + ": rootMotion.velocity: " + e;
      return false;
    }
    v = Vec3(f[0], f[1], f[2]);
  }
  if (rm.contains("yawSpeed")) {
    if (!ToFloat(rm["yawSpeed"], yaw)) {
      err = label + ": rootMotion.yawSpeed must be a number that fits a float";
      return false;
    }
  }
  // Reached even for an empty object, so "rootMotion": {} marks the clip as having root motion
  // with zero velocity, unlike leaving the field out.
  clip.SetRootMotion(v, yaw);
  return true;
}
}  // namespace

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : _name(std::move(name)), _loop(loop) {
  SetLength(length);
}

void AnimationClip::SetLength(float seconds) {
  // NaN and infinity fall back to the minimum too, so the length stays finite and positive. Keys
  // already added are not clamped again, so set the length before adding them.
  _length = std::isfinite(seconds) && seconds > kMinLength ? seconds : kMinLength;
}

// Finds or creates the bone's track. The index map holds positions rather than pointers because
// _tracks may reallocate as it grows; for the same reason the returned reference is good only
// until another bone is added.
AnimationClip::BoneTrack& AnimationClip::Track(const std::string& bone) {
  auto it = _trackIndex.find(bone);
  if (it != _trackIndex.end()) return _tracks[it->second];
  _trackIndex.emplace(bone, _tracks.size());
  _tracks.push_back(BoneTrack{bone, {}, {}});
  return _tracks.back();
}

void AnimationClip::AddPositionKey(const std::string& bone, float time, const Vec3& p) {
  InsertKey(Track(bone).positions, PositionKey{std::clamp(time, 0.f, _length), p});
}

namespace {
// Reads what math::Slerp works out from the two ends alone, so that sampling does not redo it for
// every pose (two of its four sines and cosines); the rest of its steps are SampleRotation's.
void PrepareSegment(AnimationClip::RotationKey& a, const AnimationClip::RotationKey& b) {
  Quat z = b.value;
  float cosTheta = glm::dot(a.value, b.value);
  // q and -q are the same rotation, so a negative dot product means the negated end gives the
  // shorter arc. For a dot of -0.8, toNext is -b, the angle is acos(0.8), about 0.644 rad, and its
  // sine is 0.6.
  if (cosTheta < 0.f) {
    z = -b.value;
    cosTheta = -cosTheta;
  }
  a.toNext = z;
  // Near a cosine of 1 the sine approaches zero and SampleRotation would divide by it, so such
  // segments are marked for a plain linear blend.
  a.linear = cosTheta > 1.f - glm::epsilon<float>();
  a.angle = a.linear ? 0.f : math::Acos(cosTheta);
  a.sinAngle = a.linear ? 0.f : std::sin(a.angle);
}
}  // namespace

void AnimationClip::AddRotationKey(const std::string& bone, float time, const Quat& q) {
  std::vector<RotationKey>& keys = Track(bone).rotations;
  const float at = std::clamp(time, 0.f, _length);
  // Unit length is what lets PrepareSegment read the dot product as a cosine.
  InsertKey(keys, RotationKey{at, glm::normalize(q)});
  // InsertKey does not report where the key went, so it is looked up again; times are unique, so
  // this lands on the key just stored.
  const size_t i = static_cast<size_t>(
      std::lower_bound(keys.begin(), keys.end(), at,
                       [](const RotationKey& k, float t) { return k.time < t; }) -
      keys.begin());
  // A new or replaced key changes the segment before it and the one after it, and both must be
  // recomputed. The last key keeps its old or default segment values, which sampling does not
  // read.
  if (i > 0) PrepareSegment(keys[i - 1], keys[i]);
  if (i + 1 < keys.size()) PrepareSegment(keys[i], keys[i + 1]);
}

void AnimationClip::AddEvent(float normalizedTime, std::string function, MethodArg arg) {
  AnimationEvent e{std::clamp(normalizedTime, 0.f, 1.f), std::move(function), std::move(arg)};
  // upper_bound places an event after others of the same time, so they keep the order in which
  // they were added.
  auto it = std::upper_bound(_events.begin(), _events.end(), e.normalizedTime,
                             [](float t, const AnimationEvent& a) { return t < a.normalizedTime; });
  _events.insert(it, std::move(e));
}

void AnimationClip::SetRootMotion(const Vec3& velocity, float yawDegreesPerSecond) {
  _rootVelocity = velocity;
  _rootYawSpeed = yawDegreesPerSecond;
  _hasRootMotion = true;
}

float AnimationClip::LocalTime(float normalizedTime) const {
  if (!std::isfinite(normalizedTime)) return 0;
  if (_loop) {
    // floor also wraps negative times forwards: in a 2 s looping clip 2.25 gives 0.5 s and -0.25
    // gives 1.5 s. Exactly 1 wraps to 0, whereas a clip that does not loop stays at its full
    // length.
    float f = normalizedTime - std::floor(normalizedTime);
    return f * _length;
  }
  return std::clamp(normalizedTime, 0.f, 1.f) * _length;
}

Vec3 AnimationClip::SamplePosition(const std::vector<PositionKey>& keys, float time) {
  if (keys.empty()) return Vec3(0);
  size_t i = KeyBefore(keys, time);
  // Holds the first value before the first key and the last value after the last one; a single key
  // is constant.
  if (i + 1 >= keys.size() || time <= keys[i].time) return keys[i].value;
  const PositionKey& a = keys[i];
  const PositionKey& b = keys[i + 1];
  // For keys at 1 s and 3 s, a time of 1.5 s gives t = 0.25.
  float t = (time - a.time) / (b.time - a.time);
  return a.value + (b.value - a.value) * t;
}

Quat AnimationClip::SampleRotation(const std::vector<RotationKey>& keys, float time) {
  if (keys.empty()) return Quat(1, 0, 0, 0);
  size_t i = KeyBefore(keys, time);
  if (i + 1 >= keys.size() || time <= keys[i].time) return keys[i].value;
  const RotationKey& a = keys[i];
  const RotationKey& b = keys[i + 1];
  // math::Slerp(a.value, b.value, t) step for step, with its segment's constants read ahead.
  const float t = math::Clamp01((time - a.time) / (b.time - a.time));
  const Quat& x = a.value;
  const Quat& z = a.toNext;
  if (a.linear) {
    return Quat(glm::mix(x.w, z.w, t), glm::mix(x.x, z.x, t), glm::mix(x.y, z.y, t),
                glm::mix(x.z, z.z, t));
  }
  // Weights the ends by the sines of the remaining and covered angle. With an angle of 0.644 and t
  // = 0.5, each weight is about 0.316 / 0.6 = 0.527.
  return (std::sin((1.f - t) * a.angle) * x + std::sin(t * a.angle) * z) / a.sinAngle;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, const std::string& label,
                                                       std::string& err) {
  if (!j.is_object()) {
    err = label + ": a clip must be a JSON object";
    return nullptr;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    static const char* kKeys[] = {"name", "length", "loop", "rootMotion", "bones", "events"};
    // Unknown fields are errors, so a misspelt key is reported instead of being ignored.
    if (std::none_of(std::begin(kKeys), std::end(kKeys),
                     [&](const char* k) { return it.key() == k; })) {
      err = label + ": unknown clip field " + Log::Quote(it.key());
      return nullptr;
    }
  }
  float length = 0;
  if (!j.contains("length") || !ToFloat(j["length"], length) || !(length > 0)) {
    err = label + ": 'length' must be a number of seconds > 0";
    return nullptr;
  }
  if ((j.contains("name") && !j["name"].is_string()) ||
      (j.contains("loop") && !j["loop"].is_boolean())) {
    err = label + ": 'name' must be a string and 'loop' a boolean";
    return nullptr;
  }
  // The length must be in place before the bones are read, since key times are clamped to it. A
  // positive length below 1/60 s passes the check above and is raised here.
  auto clip = std::make_shared<AnimationClip>(j.value("name", std::string()),
                                              length, j.value("loop", false));
  if (j.contains("bones") && !ReadBones(j["bones"], label, *clip, err)) return nullptr;
  if (j.contains("events") && !ReadEvents(j["events"], label, *clip, err)) return nullptr;
  if (j.contains("rootMotion") && !ReadRootMotion(j["rootMotion"], label, *clip, err))
    return nullptr;
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJsonText(const std::string& text,
                                                           const std::string& label,
                                                           std::string& err) {
  Json j;
  if (!ParseJsonText(text, label, j, err)) return nullptr;
  return FromJson(j, label, err);
}

}  // namespace vigil
