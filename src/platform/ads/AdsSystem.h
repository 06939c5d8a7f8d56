#pragma once
// The advertising SDK as the game sees it: Initialise, the rewarded-video listener, IsLoaded
// and Show, plus the on-screen state the UI draws. Owns the simulated SDK (AdsSdk) and, once a
// frame after Update (AfterUpdate), gives it the app's real-time clock and the device's
// reachability, then hands its queued notices to the listener: notices reach game code only
// here, on the main thread, inside a frame.
//
// One of the engine's fixed set (platform/Systems.h); the app sets settings.instant for --headless.
// The application key is a setting of the caller's (scene data), never built in.
#include <functional>
#include <string>

#include "platform/ads/AdsSdk.h"
#include "platform/ads/RewardedVideoListener.h"
#include "platform/core/Engine.h"

namespace vigil {

class AdsSystem final : public EngineSystem {
 public:
  AdsSystem() : AdsSystem(AdsSdk::Settings{}) {}
  // `reachable` replaces Device::InternetReachable (tests). It is asked on the main thread at
  // Initialise and then once a second of real time.
  explicit AdsSystem(AdsSdk::Settings settings, std::function<bool()> reachable = {});

  void AfterUpdate(float dt) override;

  // Starts the SDK with `appKey` and the AdKind mask `kinds`. An empty key is logged and refused.
  bool Initialise(const std::string& appKey, uint32_t kinds);
  // `listener` must implement RewardedVideoListener (else logged and ignored); held weakly, so
  // notices stop when it is destroyed. nullptr clears it.
  void SetRewardedVideoListener(Component* listener);
  bool IsLoaded(uint32_t kind) const { return _sdk.IsLoaded(kind); }
  bool Show(uint32_t kind) { return _sdk.Show(kind); }

  // For the UI: whether an advert covers the screen, its kind and its countdown in seconds.
  AdOverlay Overlay() const { return _sdk.Overlay(); }
  // A tap on the advert panel.
  void ClickAdvert() { _sdk.Click(); }

  AdsSdk& sdk() { return _sdk; }

 private:
  void Deliver(const AdNotice& n);
  bool Reachable();

  AdsSdk _sdk;
  std::function<bool()> _reachable;
  Ref<Component> _listener;
  bool _online = false;
  double _nextProbe = 0;
};

}  // namespace vigil
