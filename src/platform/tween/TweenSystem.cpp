#include "platform/tween/TweenSystem.h"

#include <tweeny.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace vigil {
namespace {

// tweeny counts durations in small integer units; the tween is laid out over this many and
// sampled by progress, so its resolution does not depend on the tween's length in seconds.
constexpr int kSpan = 10000;

using Path = tweeny::tween<float, float, float>;

Path MakePath(const Vec3& from, const Vec3& to, Ease ease) {
  Path p = tweeny::from(from.x, from.y, from.z).to(to.x, to.y, to.z).during(kSpan);
  switch (ease) {
    case Ease::Linear:
      p.via(tweeny::easing::linear);
      break;
    case Ease::OutQuad:
      p.via(tweeny::easing::quadraticOut);
      break;
  }
  return p;
}

}  // namespace

struct TweenSystem::Running {
  TweenId id = 0;
  Ref<Transform> target;
  bool local = false;
  float seconds = 0;
  float elapsed = 0;
  Vec3 to{0};
  Path path;
  std::function<void()> onComplete;
  bool done = false;  // finished or killed: removed after the walk
};

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

TweenId TweenSystem::Start(Transform& t, const Vec3& to, float seconds, Ease ease, bool local,
                           std::function<void()> onComplete) {
  if (!std::isfinite(seconds) || seconds < 0) {
    Log::Error("tween on " + t.gameObject().name() + ": duration " + std::to_string(seconds) +
               " s is not a time; moving at once");
    seconds = 0;
  }
  if (!std::isfinite(to.x) || !std::isfinite(to.y) || !std::isfinite(to.z)) {
    Log::Error("tween on " + t.gameObject().name() + ": target is not a finite position; ignored");
    return 0;
  }
  for (auto& r : _tweens) {
    if (!r->done && r->local == local && r->target.id() == t.instanceId()) r->done = true;
  }
  auto r = std::make_unique<Running>();
  r->id = _nextId++;
  r->target = &t;
  r->local = local;
  r->seconds = seconds;
  r->to = to;
  r->path = MakePath(local ? t.localPosition() : t.position(), to, ease);
  r->onComplete = std::move(onComplete);
  TweenId id = r->id;
  _tweens.push_back(std::move(r));
  return id;
}

void TweenSystem::Kill(TweenId id) {
  for (auto& r : _tweens) {
    if (r->id == id) r->done = true;
  }
}

bool TweenSystem::IsRunning(TweenId id) const {
  return std::any_of(_tweens.begin(), _tweens.end(), [id](const auto& r) { return r->id == id && !r->done; });
}

size_t TweenSystem::count() const {
  return static_cast<size_t>(std::count_if(_tweens.begin(), _tweens.end(), [](const auto& r) { return !r->done; }));
}

void TweenSystem::AfterUpdate(float dt) {
  // Tweens started by a callback join the list but are first stepped next frame; callbacks run
  // after the walk so they can start or kill tweens freely.
  if (dt <= 0) return;  // time stopped: every tween holds, even one of 0 seconds
  std::vector<std::function<void()>> finished;
  const size_t n = _tweens.size();
  for (size_t i = 0; i < n; ++i) {
    Running& r = *_tweens[i];
    if (r.done) continue;
    Transform* t = r.target.get();
    if (!t) {
      r.done = true;  // its object is gone: dropped quietly
      continue;
    }
    r.elapsed += dt;
    bool complete = r.elapsed >= r.seconds;
    Vec3 p = r.to;
    if (!complete) {
      auto v = r.path.peek(r.elapsed / r.seconds);
      p = {std::get<0>(v), std::get<1>(v), std::get<2>(v)};
    }
    if (r.local) {
      t->SetLocalPosition(p);
    } else {
      t->SetPosition(p);
    }
    if (complete) {
      r.done = true;
      if (r.onComplete) finished.push_back(std::move(r.onComplete));
    }
  }
  std::erase_if(_tweens, [](const auto& r) { return r->done; });
  for (auto& f : finished) f();
}

}  // namespace vigil
