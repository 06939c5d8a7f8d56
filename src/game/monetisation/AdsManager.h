#pragma once
// Owns the advertising SDK for the whole app run: initialises it with the application key from
// the scene data, shows the start video (one rewarded video per run, as soon as one is loaded
// while online), keeps the offer panel that last asked for a video and routes the SDK's
// finished notice back to it. During its readiness wait (10 s, 1 s offline or in the editor) it
// feeds the menu's launch progress.
//
// While an advert covers the screen it shows _advertPanel (the "Advertisement" overlay with
// _advertCountdown) and holds game time stopped (the reason Advert, TimeStops) until it ends.
//
// One per run (SceneSingleton::ClaimForRun): the first to wake becomes Instance and survives
// scene loads; a later scene's copy (the menu scene loaded again, or a game scene's own)
// destroys its object. The key is never logged.
#include <string>

#include "platform/ads/RewardedVideoListener.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneSingleton.h"

namespace vigil {

class AdsSystem;
class ClassBuilder;
class GameObject;
class RewardedAdPanelScript;
class Text;

class AdsManager : public Component, public RewardedVideoListener, public SceneSingleton<AdsManager> {
 public:
  float AdsReadyTimeout = 10;  // seconds of game time

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Remembers `requester` (even when nothing can be shown) and shows a rewarded video when one
  // is loaded.
  void ShowRewardedVideo(RewardedAdPanelScript* requester);
  // Shows an interstitial when one is loaded; whether it did.
  bool ShowInterstitial();
  bool AdsReady() const { return _adsReady; }
  bool startVideoShown() const { return _startVideoShown; }
  int interstitialsShown() const { return _interstitialsShown; }  // this run (state dump)
  // Whether an advert of the kind (AdKind) is loaded; false without an SDK.
  bool IsLoaded(unsigned kind) const;

  // Rewarded-video notices (main thread). Only the finished one does anything.
  void OnRewardedVideoLoaded(bool) override {}
  void OnRewardedVideoFailedToLoad() override {}
  void OnRewardedVideoShown() override {}
  void OnRewardedVideoFinished(double amount, const std::string& name) override;
  void OnRewardedVideoClosed(bool) override {}
  void OnRewardedVideoExpired() override {}
  void OnRewardedVideoClicked() override {}

  // A tap on the advertisement overlay.
  void OnAdvertClick();

  static void Reflect(ClassBuilder& b);

  std::string AdsAppKey;  // scene data; never logged

 private:
  Routine WaitForAdsReady();
  AdsSystem* Sdk() const;
  void ShowOverlay(bool on);

  Ref<RewardedAdPanelScript> _lastRequester;
  bool _adsReady = false;
  bool _startVideoShown = false;
  Ref<GameObject> _advertPanel;  // scene data, optional: the overlay drawn over the game
  Ref<Text> _advertCountdown;    // scene data, optional: seconds left
  bool _overlayShown = false;
  int _interstitialsShown = 0;
};

}  // namespace vigil
