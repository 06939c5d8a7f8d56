/*
 * Connects the advertising SDK to the game's frame. Each AfterUpdate refreshes the reachability
 * flag when a probe is due, ticks the SDK with real time, then takes the queued notices and passes
 * them to the one registered listener. Handlers therefore run on the thread that calls
 * AfterUpdate, not on the SDK's own.
 */
#include "platform/ads/AdsSystem.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/Device.h"

namespace vigil {

namespace {
constexpr double kProbeInterval = 1.0;  // seconds between reachability checks
}  // namespace

AdsSystem::AdsSystem(AdsSdk::Settings settings, std::function<bool()> reachable)
    : _sdk(std::move(settings)), _reachable(std::move(reachable)) {}

bool AdsSystem::Reachable() { return _reachable ? _reachable() : Device::InternetReachable(); }

bool AdsSystem::Initialise(const std::string& appKey, uint32_t kinds) {
  if (appKey.empty()) {
    Log::Error("ads: no application key set; adverts stay off");
    return false;
  }
  Engine* e = Engine::TryCurrent();
  _online = Reachable();
  // The first probe was just made, so the next is due one interval later.
  if (e) _nextProbe = e->realtimeSinceStartup() + kProbeInterval;
  if (!_sdk.Initialise(appKey, kinds)) {
    Log::Warning("ads: already initialised");
    return false;
  }
  return true;
}

void AdsSystem::SetRewardedVideoListener(Component* listener) {
  // A null listener passes this check and clears the current one; a component of the wrong type
  // leaves it in place.
  if (listener && !dynamic_cast<RewardedVideoListener*>(listener)) {
    Log::Error("ads: " + listener->type().name + " is not a rewarded-video listener");
    return;
  }
  _listener = Ref<Component>(listener);
}

void AdsSystem::AfterUpdate(float) {
  Engine* e = Engine::TryCurrent();
  if (!e) return;
  const double now = e->realtimeSinceStartup();
  // After a probe at 10.0, a frame at 10.5 reuses the stored flag and the first frame from 11.0 on
  // asks again.
  if (now >= _nextProbe) {
    _online = Reachable();
    _nextProbe = now + kProbeInterval;
  }
  if (_sdk.initialised()) _sdk.Tick(now, _online);
  // The notices were moved out of the SDK, so any queued while a handler runs wait for a later
  // call.
  for (const AdNotice& n : _sdk.TakeNotices()) Deliver(n);
}

void AdsSystem::Deliver(const AdNotice& n) {
  // Looked up per notice: a handler may destroy the listener.
  Component* c = _listener.get();
  auto* l = c ? dynamic_cast<RewardedVideoListener*>(c) : nullptr;
  // With no listener the notice is dropped, not kept for one set later.
  if (!l) return;
  switch (n.type) {
    case AdNotice::Type::Loaded:
      l->OnRewardedVideoLoaded(n.flag);
      break;
    case AdNotice::Type::FailedToLoad:
      l->OnRewardedVideoFailedToLoad();
      break;
    case AdNotice::Type::Shown:
      l->OnRewardedVideoShown();
      break;
    case AdNotice::Type::Finished:
      l->OnRewardedVideoFinished(n.amount, n.rewardName);
      break;
    case AdNotice::Type::Closed:
      l->OnRewardedVideoClosed(n.flag);
      break;
    case AdNotice::Type::Expired:
      l->OnRewardedVideoExpired();
      break;
    case AdNotice::Type::Clicked:
      l->OnRewardedVideoClicked();
      break;
  }
}

}  // namespace vigil
