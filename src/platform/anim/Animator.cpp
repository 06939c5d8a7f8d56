/*
 * Plays an AnimatorController on an object's bones: it advances the current state, blends into the
 * next, writes the pose, moves the root and reports what happened. Step runs these in a fixed
 * order, with the reports last. Enter, Exit and Event notices wait in _notices until Dispatch
 * hands them out, because handlers may call back into the animator. Parameters of all types share
 * one float array, _values, indexed like the controller's list. After SetController the next Step
 * binds the bones again and takes their pose at that moment as the rest pose.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimatorSystem.h"
#include "platform/anim/RootMotionReceiver.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace vigil {

namespace {
// Events of a clip that loops many times within one step fire at most this many times.
constexpr int kMaxEventLoops = 8;

// Looks through all direct children before going deeper, so a direct child wins over a deeper one
// of the same name. Below that it searches one child's whole subtree before the next child's. Null
// when nothing matches.
Transform* FindByName(Transform& root, std::string_view name) {
  for (Transform* c : root.children()) {
    if (c->gameObject().name() == name) return c;
  }
  for (Transform* c : root.children()) {
    if (Transform* t = FindByName(*c, name)) return t;
  }
  return nullptr;
}
}  // namespace

void Animator::Reflect(ClassBuilder& b) {
  b.Field("controller", &Animator::controller)
      .Field("applyRootMotion", &Animator::_applyRootMotion)
      .Field("speed", &Animator::speed)
      .Method("SetTrigger", &Animator::SetTriggerNamed)
      .Method("ResetTrigger", &Animator::ResetTriggerNamed);
}

// ---------------------------------------------------------------- lifecycle

void Animator::Awake() {
  // A controller set in code before Awake wins over the path from scene data.
  if (_controller || controller.empty()) return;
  if (Engine* e = gameObject().engine())
    SetController(e->System<AnimatorSystem>().LoadController(controller.path));
}

void Animator::OnEnable() {
  // The reset asked for by OnDisable happens here, before the system can step this animator again.
  if (_resetOnEnable) {
    _resetOnEnable = false;
    ResetState();
  }
  if (Engine* e = gameObject().engine()) e->System<AnimatorSystem>().Add(this);
}

void Animator::OnDisable() {
  // Switching the component off freezes the pose and keeps the state; switching the object off
  // makes it start over when it comes back, as a freshly shown character should.
  if (!gameObject().activeInHierarchy()) _resetOnEnable = true;
  if (Engine* e = gameObject().engine()) {
    if (auto* s = e->GetSystem<AnimatorSystem>()) s->Remove(this);
  }
}

void Animator::SetApplyRootMotion(bool on) {
  _applyRootMotion = on;
  // The flag is stored either way; with a negative slot the system is not told.
  if (_systemSlot < 0) return;
  if (Engine* e = gameObject().engine()) {
    if (auto* s = e->GetSystem<AnimatorSystem>()) s->SetRootMotion(*this, on);
  }
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  _controller = std::move(c);
  // Dispatch compares _epoch between calls, so raising it before the erase stops that loop from
  // using pointers to behaviours destroyed here. Behaviours added through AddBehaviour are kept.
  ++_epoch;  // behaviours made for the old controller go now
  std::erase_if(_behaviours, [](const Attached& a) { return a.fromController; });
  if (_controller) {
    for (const AnimatorState& s : _controller->states()) {
      for (const std::string& name : s.behaviours) {
        if (auto b = StateMachineBehaviour::Create(name))
          _behaviours.push_back({s.hash, true, std::move(b)});
      }
    }
  }
  // The next Step calls Rebind, as bone indices belong to one controller. The old state gets no
  // Exit notice: ResetState clears the queue and then enters the new default state.
  _bound = false;
  ResetState();
}

void Animator::ResetState() {
  _poseWritten = false;
  _values.clear();
  _dampVelocity.clear();
  _inTransition = false;
  _notices.clear();
  _velocity = _deltaPosition = Vec3(0);
  _cur = _next = Playing{};
  if (!_controller) return;
  for (const AnimatorParameter& p : _controller->parameters()) {
    // A trigger starts unset, whatever default its parameter carries.
    _values.push_back(p.type == AnimatorParameterType::Trigger ? 0.f : p.defaultValue);
  }
  _dampVelocity.assign(_values.size(), 0.f);
  // Has to come after _values is filled: the Enter notice records the state's length, and for a
  // blend state that reads a parameter.
  EnterState(_cur, _controller->defaultState(), 0);
}

void Animator::Rebind() {
  // Runs again only after SetController clears the flag. Clearing _poseWritten makes the next Step
  // write a full pose even when the caller asked to skip it.
  _bound = true;
  _poseWritten = false;
  _bones.clear();
  _rest.pos.clear();
  _rest.rot.clear();
  if (!_controller) return;
  for (const std::string& name : _controller->bones()) {
    // A name with a slash is a path from this object; a plain name is searched for at any depth.
    Transform* t = name.find('/') != std::string::npos ? transform().Find(name)
                                                       : FindByName(transform(), name);
    if (!t) Log::Error("Animator on '" + gameObject().Path() + "': no bone named '" + name + "'");
    // A missing bone still takes a slot, with a neutral rest pose, so that indices keep matching
    // the controller's bone list. WritePose skips it.
    _bones.emplace_back(t);
    _rest.pos.push_back(t ? t->localPosition() : Vec3(0));
    _rest.rot.push_back(t ? t->localRotation() : Quat(1, 0, 0, 0));
  }
}

// ---------------------------------------------------------------- fetching ahead

namespace {
constexpr size_t kLine = 64;

// Asks for the data one 64-byte step at a time: 240 bytes take four prefetches, at 0, 64, 128 and
// 192. An empty range asks for nothing. These are hints and change no state.
template <class T>
void PrefetchRange(const T* data, size_t count) {
  const char* p = reinterpret_cast<const char*>(data);
  for (size_t off = 0; off < count * sizeof(T); off += kLine) __builtin_prefetch(p + off);
}
}  // namespace

void Animator::PrefetchSelf() const { PrefetchRange(reinterpret_cast<const char*>(this), sizeof(*this)); }

// Reads the vectors' own fields, so it gains most once the lines asked for by PrefetchSelf have
// arrived. PrefetchBones in turn reads the _bones elements fetched here.
void Animator::PrefetchArrays() const {
  PrefetchRange(_bones.data(), _bones.size());
  PrefetchRange(_rest.pos.data(), _rest.pos.size());
  PrefetchRange(_rest.rot.data(), _rest.rot.size());
  PrefetchRange(_values.data(), _values.size());
  __builtin_prefetch(&gameObject());
}

void Animator::PrefetchBones() const {
  // A bone's write reads its local position and rotation (which may straddle two lines), and
  // its dirty flag next to its stamp.
  for (const Ref<Transform>& r : _bones) {
    if (const Transform* t = r.get()) {
      // The second argument, 1, asks for the line in order to write to it. The address just past
      // the rotation covers the case where the rotation runs into another line.
      __builtin_prefetch(&t->localPosition(), 1);
      __builtin_prefetch(&t->localRotation() + 1, 1);
      t->PrefetchPose();
    }
  }
  const Transform& root = transform();
  __builtin_prefetch(&root.localPosition());
  root.PrefetchPose();
}

// ---------------------------------------------------------------- parameters

int Animator::Param(int id, AnimatorParameterType type, std::string_view name) const {
  // Turns an id into an index into _values, or -1 when the parameter is unknown or of the wrong
  // kind. The setters ignore -1 and ValueAt reads it as 0, so a bad id does no harm beyond the log
  // entry.
  int i = _controller ? _controller->FindParameter(id) : -1;
  // Bool and trigger stand in for each other, so SetBool works on a trigger. Float and int do not:
  // SetFloat on an int parameter gives -1.
  auto fits = [type](AnimatorParameterType t) {
    bool flag = t == kBool || t == kTrigger;
    return t == type || (flag && (type == kBool || type == kTrigger));
  };
  if (i >= 0 && static_cast<size_t>(i) < _values.size() &&
      fits(_controller->parameters()[static_cast<size_t>(i)].type)) {
    return i;
  }
  // Each id is reported once, so a bad call made every frame does not flood the log.
  if (_controller && _warned.insert(id).second) {
    std::string what = name.empty() ? "id " + std::to_string(id) : "'" + std::string(name) + "'";
    Log::Error("Animator on '" + gameObject().Path() +
               "': " + (i < 0 ? "no parameter " : "wrong kind of parameter ") + what);
  }
  return -1;
}

float Animator::ValueAt(int i) const { return i < 0 ? 0.f : _values[static_cast<size_t>(i)]; }

void Animator::SetFloatAt(int i, float v) {
  if (i < 0 || !std::isfinite(v)) return;
  _values[static_cast<size_t>(i)] = v;
  // A direct set drops the damping speed, so a later damped set starts from rest instead of
  // carrying on the old movement.
  _dampVelocity[static_cast<size_t>(i)] = 0;
}

void Animator::DampFloatAt(int i, float v, float dampTime, float dt) {
  if (i < 0 || !std::isfinite(v)) return;
  // No damping time means an immediate set. Otherwise the value moves part of the way per call, so
  // the caller has to keep calling; a negative dt counts as 0.
  if (dampTime <= 0) return SetFloatAt(i, v);
  size_t k = static_cast<size_t>(i);
  _values[k] = math::SmoothDamp(_values[k], v, _dampVelocity[k], dampTime, std::max(0.f, dt));
}

void Animator::SetIntegerAt(int i, int v) {
  // Stored as a float, which holds whole numbers exactly up to 16,777,216.
  if (i >= 0) _values[static_cast<size_t>(i)] = static_cast<float>(v);
}

void Animator::SetBoolAt(int i, bool v) {
  if (i >= 0) _values[static_cast<size_t>(i)] = v ? 1.f : 0.f;
}

// A set trigger stays at 1 until ResetTrigger, a full reset or a transition that uses it puts it
// back to 0.
void Animator::SetTriggerAt(int i, bool set) { SetBoolAt(i, set); }

void Animator::SetFloat(int id, float v) { SetFloatAt(Param(id, kFloat), v); }
void Animator::SetFloat(int id, float v, float dampTime, float dt) {
  DampFloatAt(Param(id, kFloat), v, dampTime, dt);
}
void Animator::SetInteger(int id, int v) { SetIntegerAt(Param(id, kInt), v); }
void Animator::SetBool(int id, bool v) { SetBoolAt(Param(id, kBool), v); }
void Animator::SetTrigger(int id) { SetTriggerAt(Param(id, kTrigger), true); }
void Animator::ResetTrigger(int id) { SetTriggerAt(Param(id, kTrigger), false); }
float Animator::GetFloat(int id) const { return ValueAt(Param(id, kFloat)); }
int Animator::GetInteger(int id) const { return static_cast<int>(ValueAt(Param(id, kInt))); }
bool Animator::GetBool(int id) const { return ValueAt(Param(id, kBool)) != 0; }

bool Animator::HasParameter(std::string_view name) const {
  // Asks the controller directly rather than through Param, so testing for a missing parameter
  // logs nothing.
  return _controller && _controller->FindParameter(StringToHash(name)) >= 0;
}

// ---------------------------------------------------------------- states

AnimatorStateInfo Animator::Info(const Playing& p) const {
  AnimatorStateInfo info;
  // Without a controller or an entered state the caller gets default info.
  if (!_controller || p.state < 0) return info;
  const AnimatorState& s = _controller->states()[static_cast<size_t>(p.state)];
  info.name = s.name;
  info.nameHash = s.hash;
  info.normalizedTime = p.norm;
  info.length = StateLength(p.state);
  info.speed = s.speed;
  return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const { return Info(_cur); }
AnimatorStateInfo Animator::GetNextStateInfo() const {
  return _inTransition ? Info(_next) : AnimatorStateInfo{};
}

void Animator::Play(std::string_view state, float normalizedTime) {
  int s = _controller ? _controller->FindState(StringToHash(state)) : -1;
  if (s < 0) {
    Log::Error("Animator on '" + gameObject().Path() + "': no state '" + std::string(state) + "'");
    return;
  }
  // Closing the running blend first makes its target the current state, so both states of the
  // blend get an Exit before the new Enter. Playing the state that is already current restarts it,
  // with Exit and Enter as usual.
  if (_inTransition) FinishTransition();
  _notices.push_back({Notice::Exit, nullptr, Info(_cur)});
  EnterState(_cur, s, normalizedTime);
  // Handlers run before Play returns, without waiting for the next Step.
  Dispatch();
}

void Animator::AddBehaviour(std::string_view state, std::unique_ptr<StateMachineBehaviour> b) {
  if (b) _behaviours.push_back({StringToHash(state), false, std::move(b)});
}

void Animator::EnterState(Playing& p, int state, float offset) {
  // Both times start at the offset, so nothing counts as already passed. The last field marks the
  // state as fresh, which lets CollectEvents fire an event placed exactly at the offset.
  p = Playing{state, offset, offset, true};
  _notices.push_back({Notice::Enter, nullptr, Info(p)});
}

float Animator::StateLength(int state) const {
  const AnimatorState& s = _controller->states()[static_cast<size_t>(state)];
  if (s.clip) return s.clip->length();
  // A blend's length is the weighted mean of its clips: lengths 1 and 2 at weights 0.25 and 0.75
  // give 1.75 s. It therefore shifts with the blend parameter.
  const BlendPick w = PickBlend(state);
  float len = 0;
  for (int k = 0; k < w.count; ++k) len += w.weight[k] * s.blend[w.child[k]].clip->length();
  // Advance divides by this length, so it must not be 0 when no child weighs anything.
  return std::max(len, 1.f / 60.f);
}

bool Animator::StateLoops(int state) const {
  const AnimatorState& s = _controller->states()[static_cast<size_t>(state)];
  // A blend follows its first child, so a state without a clip needs at least one blend child.
  return s.clip ? s.clip->loop() : s.blend.front().clip->loop();
}

Animator::BlendPick Animator::PickBlend(int state) const {
  // A 1D blend weighs at most the two children either side of the parameter; every other
  // child's weight is 0 and adds nothing to any sum.
  const AnimatorState& s = _controller->states()[static_cast<size_t>(state)];
  BlendPick w;
  if (s.blend.empty()) return w;
  float v = _values[static_cast<size_t>(s.blendParameter)];
  if (v <= s.blend.front().threshold) return w.count = 1, w;
  if (v >= s.blend.back().threshold) {
    w.child[0] = s.blend.size() - 1;
    return w.count = 1, w;
  }
  // With thresholds 0, 2 and 4, a value of 3 falls in the second segment and weighs its children
  // 0.5 each. A value right on an inner threshold is caught by the segment below it, with full
  // weight on the upper child.
  for (size_t i = 0; i + 1 < s.blend.size(); ++i) {
    float a = s.blend[i].threshold, b = s.blend[i + 1].threshold;
    if (v >= a && v <= b) {
      float t = b > a ? (v - a) / (b - a) : 0.f;
      w.child[0] = i;
      w.child[1] = i + 1;
      w.weight[0] = 1 - t;
      w.weight[1] = t;
      w.count = 2;
      return w;
    }
  }
  w.weight[0] = 0;  // no segment holds the value: nothing weighs
  return w;
}

void Animator::Advance(Playing& p, float dt) {
  p.prev = p.norm;
  const AnimatorState& s = _controller->states()[static_cast<size_t>(p.state)];
  // The time is not wrapped: its whole part counts the loops played, which events and exit times
  // depend on. A dt of 0.1 at state speed 2 in a 0.5 s clip adds 0.4.
  p.norm += dt * s.speed / StateLength(p.state);
}

void Animator::CollectEvents(const Playing& p) {
  const AnimatorState& s = _controller->states()[static_cast<size_t>(p.state)];
  const AnimationClip* clip = s.clip.get();
  if (!clip) {
    // In a blend only the dominant clip's events fire, so neighbours never double a call (on a
    // tie the first child).
    const BlendPick w = PickBlend(p.state);
    size_t dominant = 0;
    if (w.count > 0 && w.weight[0] > 0) dominant = w.child[0];
    if (w.count == 2 && w.weight[1] > w.weight[0]) dominant = w.child[1];
    clip = s.blend[dominant].clip.get();
  }
  // The window leaves out its start and includes its end, so an event on the border of two steps
  // fires once. A fresh state starts a hair earlier, so that an event right at its entry point is
  // not lost.
  const float from = p.fresh ? p.prev - 1e-6f : p.prev;
  if (!(p.norm > from)) return;
  for (const AnimationEvent& e : clip->events()) {
    if (!clip->loop()) {
      if (from < e.normalizedTime && e.normalizedTime <= p.norm)
        _notices.push_back({Notice::Event, &e, {}});
      continue;
    }
    // `k` is the first loop in which the event lies after `from`. For an event at 0.1 and a step
    // from 0.9 to 1.2, k is floor(0.8) + 1 = 1, and 1.1 is inside, so it fires once.
    float k = std::max(0.f, std::floor(from - e.normalizedTime) + 1);
    for (int n = 0; n < kMaxEventLoops && k + e.normalizedTime <= p.norm; ++n, k += 1) {
      if (k + e.normalizedTime > from) _notices.push_back({Notice::Event, &e, {}});
    }
  }
}

// ---------------------------------------------------------------- transitions

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  // All conditions have to hold; a transition without conditions passes.
  for (const AnimatorCondition& c : t.conditions) {
    float v = _values[static_cast<size_t>(c.parameter)];
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v != 0;
        break;
      case AnimatorConditionMode::IfNot:
        ok = v == 0;
        break;
      case AnimatorConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = v < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = v == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t) const {
  if (!t.hasExitTime) return true;
  // From 1 upwards, or in a state that does not loop, the exit time counts from entry: 2.5 means
  // two and a half lengths, and it stays reached from then on.
  if (t.exitTime >= 1 || !StateLoops(_cur.state)) return _cur.norm >= t.exitTime;
  // A looping state with an exit time below 1 may leave each time a loop passes that point.
  return std::floor(_cur.norm - t.exitTime) > std::floor(_cur.prev - t.exitTime);
}

void Animator::TryTransitions() {
  // These are tried first and on their conditions alone, and they may interrupt a running blend.
  // The first match in list order wins, and a step starts at most one transition.
  for (const AnimatorTransition& t : _controller->anyStateTransitions()) {
    bool self = t.target == _cur.state || (_inTransition && t.target == _next.state);
    if (self && !t.canTransitionToSelf) continue;
    if (ConditionsHold(t)) return StartTransition(t);
  }
  if (_inTransition) return;  // state transitions wait for the blend to finish
  const AnimatorState& s = _controller->states()[static_cast<size_t>(_cur.state)];
  for (const AnimatorTransition& t : s.transitions) {
    if (ExitTimeReached(t) && ConditionsHold(t)) return StartTransition(t);
  }
}

void Animator::StartTransition(const AnimatorTransition& t) {
  // Triggers are cleared before the new state is entered, so one set of a trigger cannot fire a
  // second transition in a later step.
  for (const AnimatorCondition& c : t.conditions) {
    if (_controller->parameters()[static_cast<size_t>(c.parameter)].type == kTrigger) {
      _values[static_cast<size_t>(c.parameter)] =
          0;  // a trigger is used up by the transition it fires
    }
  }
  // Only two states can blend at once, so a running blend is closed and the new one starts from
  // its target.
  if (_inTransition) FinishTransition();
  if (t.duration <= 0) {
    // An instant change queues Exit before Enter. In a timed one the new state's Enter comes now
    // and the old state's Exit when FinishTransition runs.
    _notices.push_back({Notice::Exit, nullptr, Info(_cur)});
    EnterState(_cur, t.target, t.offset);
    return;
  }
  EnterState(_next, t.target, t.offset);
  _inTransition = true;
  _elapsed = 0;
  _duration = t.duration;
}

void Animator::FinishTransition() {
  _notices.push_back({Notice::Exit, nullptr, Info(_cur)});
  // Copies the playing time along with the state, so the target carries on from where the blend
  // had brought it.
  _cur = _next;
  _inTransition = false;
}

// ---------------------------------------------------------------- the step

void Animator::Step(float dt, bool writePose) {
  if (!_controller) return;
  std::shared_ptr<const AnimatorController> keep = _controller;  // a handler may replace it
  if (!_bound) Rebind();
  // Negative dt or speed counts as 0, so playback never runs backwards. This scaled time drives
  // states and blends, while the pose calls get the plain dt because they multiply the root
  // velocity by `speed` themselves.
  const float sdt = std::max(0.f, dt * std::max(0.f, speed));
  Advance(_cur, sdt);
  CollectEvents(_cur);
  _cur.fresh = false;
  if (_inTransition) {
    Advance(_next, sdt);
    CollectEvents(_next);
    _next.fresh = false;
    _elapsed += sdt;
    // Comes before TryTransitions, so that a state whose blend has just ended can leave in the
    // same step.
    if (_elapsed >= _duration) FinishTransition();
  }
  TryTransitions();
  // The first pose after a reset or rebind is written even when the caller wants to skip it.
  if (writePose || !_poseWritten) {
    WritePose(dt);
    _poseWritten = true;
  } else {
    MoveRoot(dt);
  }
  // Comes last because a handler may change the state, replace the controller or destroy this
  // object; nothing here touches the animator afterwards.
  Dispatch();
}

// Builds the state's pose as a weighted sum of one clip or two blend children. `out` must not be
// the kOne scratch pose, which holds each clip's own pose on the way.
void Animator::SampleState(int state, float norm, Pose& out, Vec3& vel, float& yaw, bool& rooted) const {
  rooted = false;
  const AnimatorState& s = _controller->states()[static_cast<size_t>(state)];
  std::pair<const AnimationClip*, float> motions[2];
  int count = 0;
  if (s.clip) {
    motions[count++] = {s.clip.get(), 1.f};
  } else {
    const BlendPick w = PickBlend(state);
    for (int k = 0; k < w.count; ++k) {
      if (w.weight[k] > 0) motions[count++] = {s.blend[w.child[k]].clip.get(), w.weight[k]};
    }
  }
  const size_t n = _rest.pos.size();
  out.pos.assign(n, Vec3(0));
  // Rotations start as all zeros, not as identity, because weighted quaternions are added on top.
  out.rot.assign(n, Quat(0, 0, 0, 0));
  vel = Vec3(0);
  yaw = 0;
  Pose& one = Scratch(kOne);
  for (int m = 0; m < count; ++m) {
    const auto [clip, w] = motions[m];
    // Each clip starts from the rest pose, so a bone or a channel it does not animate adds its
    // rest value to the blend.
    one.pos.assign(_rest.pos.begin(), _rest.pos.end());
    one.rot.assign(_rest.rot.begin(), _rest.rot.end());
    const float t = clip->LocalTime(norm);
    const std::vector<int>& bones = _controller->TrackBones(clip);
    for (size_t k = 0; k < clip->tracks().size() && k < bones.size(); ++k) {
      const auto& track = clip->tracks()[k];
      const size_t b = static_cast<size_t>(bones[k]);
      if (!track.positions.empty()) one.pos[b] = AnimationClip::SamplePosition(track.positions, t);
      if (!track.rotations.empty()) one.rot[b] = AnimationClip::SampleRotation(track.rotations, t);
    }
    for (size_t b = 0; b < n; ++b) {
      out.pos[b] += one.pos[b] * w;
      // Flips a rotation that points away from the sum so far; otherwise two nearly equal
      // rotations of opposite sign would cancel out.
      Quat q = glm::dot(out.rot[b], one.rot[b]) < 0 ? -one.rot[b] : one.rot[b];
      out.rot[b] = Quat(out.rot[b].w + q.w * w, out.rot[b].x + q.x * w, out.rot[b].y + q.y * w,
                        out.rot[b].z + q.z * w);
    }
    vel += clip->rootVelocity() * w;
    rooted = rooted || (clip->hasRootMotion() && w > 0);
    yaw += clip->rootYawSpeed() * w;
  }
  for (size_t b = 0; b < n; ++b) {
    // Brings the summed quaternion back to unit length; a sum too close to zero to divide by falls
    // back to the rest rotation.
    float len = glm::length(out.rot[b]);
    out.rot[b] = len > 1e-6f ? out.rot[b] / len : _rest.rot[b];
  }
  // Advance scales playback by the state's speed, so the root velocity gets the same factor to
  // keep steps and ground movement together.
  vel *= s.speed;
  yaw *= s.speed;
}

void Animator::SampleRoot(int state, Vec3& vel, float& yaw, bool& rooted) const {
  // The same sums as SampleState, without the bones: a skipped pose moves the body alike.
  rooted = false;
  vel = Vec3(0);
  yaw = 0;
  const AnimatorState& s = _controller->states()[static_cast<size_t>(state)];
  auto add = [&](const AnimationClip* clip, float w) {
    vel += clip->rootVelocity() * w;
    rooted = rooted || (clip->hasRootMotion() && w > 0);
    yaw += clip->rootYawSpeed() * w;
  };
  if (s.clip) {
    add(s.clip.get(), 1.f);
  } else {
    const BlendPick w = PickBlend(state);
    for (int k = 0; k < w.count; ++k) {
      if (w.weight[k] > 0) add(s.blend[w.child[k]].clip.get(), w.weight[k]);
    }
  }
  vel *= s.speed;
  yaw *= s.speed;
}

// Moves the body on steps that skip the pose. Its blend has to match WritePose's, or the path
// would depend on how often poses are written.
void Animator::MoveRoot(float dt) {
  Vec3 va, vb;
  float ya, yb;
  bool ra = false, rb = false;
  SampleRoot(_cur.state, va, ya, ra);
  if (_inTransition) {
    SampleRoot(_next.state, vb, yb, rb);
    // The share of the next state: 0.1 s into a 0.4 s blend gives 0.25.
    const float t = _duration > 0 ? std::clamp(_elapsed / _duration, 0.f, 1.f) : 1.f;
    va = glm::mix(va, vb, t);
    ya = ya + (yb - ya) * t;
  }
  const float s = std::max(0.f, speed);
  ApplyRootMotion(va * s, ya * s, ra || rb, dt);
}

Animator::Pose& Animator::Scratch(int which) {
  // Reused by every pose (main thread; no pose is written while another is), so sampling
  // allocates nothing once they have grown to the largest skeleton.
  static Pose pools[3];
  return pools[which];
}

void Animator::WritePose(float dt) {
  Pose& a = Scratch(kCurrent);
  Pose& b = Scratch(kNext);
  Vec3 va, vb;
  float ya, yb;
  bool ra = false, rb = false;
  // Poses the current state and, during a transition, mixes in the next one by elapsed time before
  // any bone is written.
  SampleState(_cur.state, _cur.norm, a, va, ya, ra);
  if (_inTransition) {
    SampleState(_next.state, _next.norm, b, vb, yb, rb);
    const float t = _duration > 0 ? std::clamp(_elapsed / _duration, 0.f, 1.f) : 1.f;
    for (size_t i = 0; i < a.pos.size(); ++i) {
      a.pos[i] = glm::mix(a.pos[i], b.pos[i], t);
      a.rot[i] = math::Slerp(a.rot[i], b.rot[i], t);
    }
    va = glm::mix(va, vb, t);
    ya = ya + (yb - ya) * t;
  }
  // A bone the pose leaves where it was is not touched: it, its children and their bodies then
  // need no refresh.
  for (size_t i = 0; i < _bones.size(); ++i) {
    // Null for a bone that was not found or has since been destroyed.
    if (Transform* bone = _bones[i].get()) {
      if (bone->localPosition() != a.pos[i]) bone->SetLocalPosition(a.pos[i]);
      if (bone->localRotation() != a.rot[i]) bone->SetLocalRotation(a.rot[i]);
    }
  }
  const float s = std::max(0.f, speed);
  ApplyRootMotion(va * s, ya * s, ra || rb, dt);
}

void Animator::ApplyRootMotion(const Vec3& localVelocity, float yawSpeed, bool rooted, float dt) {
  Transform& tr = transform();
  // The world velocity is kept even when it is not applied, while the step's movement is then
  // reported as zero.
  _velocity = tr.rotation() * localVelocity;
  _deltaPosition = _velocity * dt;
  if (!_applyRootMotion || !rooted || dt <= 0) {
    _deltaPosition = Vec3(0);
    return;
  }
  RootMotionReceiver* body = gameObject().GetComponent<RootMotionReceiver>();
  // The receiver is asked first; without one, or when it declines, the transform is moved
  // directly. The receiver gets a velocity, the transform a distance.
  if (!body || !body->ApplyRootVelocity(_velocity)) tr.SetPosition(tr.position() + _deltaPosition);
  if (yawSpeed != 0) {
    // At 90 degrees per second, a step of 0.02 s turns 1.8 degrees. Multiplying from the left
    // turns about the world's up axis, whatever way the object leans.
    Quat turn = math::AngleAxis(yawSpeed * dt, math::Up());
    if (!body || !body->ApplyRootRotation(turn)) tr.SetRotation(turn * tr.rotation());
  }
}

// ---------------------------------------------------------------- notices

void Animator::Dispatch() {
  if (_notices.empty()) return;
  std::vector<Notice> notices;
  // Takes the queue away first, so a handler that calls Play fills and sends a list of its own.
  // Those notices arrive before the rest of this one.
  notices.swap(_notices);
  std::shared_ptr<const AnimatorController> keep = _controller;  // events point into its clips
  Ref<Animator> self(this);
  for (const Notice& n : notices) {
    // A handler may switch this animator off or destroy its object: the rest is dropped then.
    if (!self.get() || !isActiveAndEnabled()) return;
    if (n.kind == Notice::Event) {
      CallEvent(*n.event);
      continue;
    }
    // Collected first because a handler may add behaviours, which can move the _behaviours array
    // during the loop.
    std::vector<StateMachineBehaviour*> told;
    for (auto& a : _behaviours) {
      if (a.stateHash == n.state.nameHash) told.push_back(a.behaviour.get());
    }
    const uint64_t epoch = _epoch;
    for (StateMachineBehaviour* b : told) {
      // `self` is tested first, as the other checks read members of this object. If a handler
      // switches the animator off, the remaining behaviours still hear an Exit, but not an Enter.
      if (!self.get() || _epoch != epoch || (n.kind == Notice::Enter && !isActiveAndEnabled()))
        break;
      if (n.kind == Notice::Enter) {
        b->OnStateEnter(*this, n.state);
      } else {
        b->OnStateExit(*this, n.state);
      }
    }
  }
}

void Animator::CallEvent(const AnimationEvent& e) {
  // Held as weak references because a called method may add or destroy components on this object.
  std::vector<Ref<Component>> targets;
  for (auto& c : gameObject().components()) targets.emplace_back(c.get());
  int handled = 0;
  for (auto& r : targets) {
    Component* c = r.get();
    // Each enabled component that has the method is called, not just the first.
    if (!c || !c->isActiveAndEnabled() || !c->type().FindMethod(e.function)) continue;
    c->type().Call(*c, e.function, e.arg);
    ++handled;
  }
  // Parameter ids share the _warned set, so the xor gives an event a different key from a
  // parameter of the same name. Each unanswered event name is logged once.
  if (handled == 0 && _warned.insert(StringToHash(e.function) ^ 0x5eed).second) {
    Log::Error("Animator on '" + gameObject().Path() + "': animation event '" + e.function +
               "' has no receiver");
  }
}

}  // namespace vigil
