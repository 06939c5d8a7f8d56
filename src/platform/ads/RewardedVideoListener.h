#pragma once
// The advertising SDK's rewarded-video notices. Registered with AdsSystem; every call arrives
// on the main thread inside a frame (AdsSystem's step), never on the SDK's own thread.
#include <string>

namespace vigil {

class RewardedVideoListener {
 public:
  virtual ~RewardedVideoListener() = default;
  // A rewarded video is ready to show. `isPrecache`: a cheaper placeholder advert.
  virtual void OnRewardedVideoLoaded(bool isPrecache) = 0;
  virtual void OnRewardedVideoFailedToLoad() = 0;
  // The video began to cover the screen.
  virtual void OnRewardedVideoShown() = 0;
  // Watched to the end: the reward `amount` of `name` is earned.
  virtual void OnRewardedVideoFinished(double amount, const std::string& name) = 0;
  // The video left the screen; `finished` whether it was watched to the end.
  virtual void OnRewardedVideoClosed(bool finished) = 0;
  // A loaded video grew too old to show; another one is being loaded.
  virtual void OnRewardedVideoExpired() = 0;
  virtual void OnRewardedVideoClicked() = 0;
};

}  // namespace vigil
