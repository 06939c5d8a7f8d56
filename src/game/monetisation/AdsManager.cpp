#include "game/monetisation/AdsManager.h"

#include <cmath>
#include <cstdio>

#include "game/interface/MenuManager.h"
#include "game/interface/TimeStops.h"
#include "game/monetisation/RewardedAdPanelScript.h"
#include "platform/ads/AdsSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/Device.h"
#include "platform/ui/Text.h"

namespace vigil {

void AdsManager::Reflect(ClassBuilder& b) {
  b.Field("AdsAppKey", &AdsManager::AdsAppKey)
      .Field("_advertPanel", &AdsManager::_advertPanel)
      .Field("_advertCountdown", &AdsManager::_advertCountdown)
      .Field("AdsReadyTimeout", &AdsManager::AdsReadyTimeout, 0.01, 3600)
      .Method("OnAdvertClick", &AdsManager::OnAdvertClick);
}

void AdsManager::Awake() { ClaimForRun(this); }

void AdsManager::OnDestroy() {
  if (!Release(this)) return;
  if (_overlayShown) TimeStops::Set(TimeStops::Reason::Advert, false);
}

void AdsManager::Start() {
  // A copy that lost to the first manager is already on its way out.
  if (Instance != this) return;
  StartRoutine(WaitForAdsReady());
  AdsSystem* sdk = Sdk();
  if (!sdk) {
    Log::Error("AdsManager on '" + gameObject().Path() + "': no advertising SDK in this app");
    return;
  }
  if (AdsAppKey.empty()) {
    Log::Error("AdsManager on '" + gameObject().Path() +
               "': AdsAppKey is not set; adverts stay off");
    return;
  }
  sdk->Initialise(AdsAppKey, AdKind::Interstitial | AdKind::RewardedVideo);
  sdk->SetRewardedVideoListener(this);
}

AdsSystem* AdsManager::Sdk() const {
  Engine* e = Engine::TryCurrent();
  return e ? e->GetSystem<AdsSystem>() : nullptr;
}

bool AdsManager::IsLoaded(unsigned kind) const {
  AdsSystem* sdk = Sdk();
  return sdk && sdk->IsLoaded(kind);
}

Routine AdsManager::WaitForAdsReady() {
  float timer = AdsReadyTimeout;
  if (Device::IsEditor() || !Device::InternetReachable()) timer = 1;
  while (timer > 0) {
    timer -= Time::deltaTime();
    // Only the menu shows the progress; in the game scene the wait just runs out.
    if (MenuManager* menu = MenuManager::Instance)
      menu->SetLoadingProgress((AdsReadyTimeout - timer) / AdsReadyTimeout);
    co_await EndOfFrame();
  }
  _adsReady = true;
}

void AdsManager::Update() {
  if (Instance != this || _startVideoShown) return;
  if (!Device::InternetReachable() || !IsLoaded(AdKind::RewardedVideo)) return;
  if (AdsSystem* sdk = Sdk()) sdk->Show(AdKind::RewardedVideo);
  _startVideoShown = true;
}

void AdsManager::LateUpdate() {
  // After the systems' step: the SDK has caught up with this frame's shows and ends.
  if (Instance != this) return;
  AdsSystem* sdk = Sdk();
  const AdOverlay o = sdk ? sdk->Overlay() : AdOverlay{};
  if (o.showing != _overlayShown) ShowOverlay(o.showing);
  if (o.showing) {
    // A scene load under the advert sets the engine's scale back; the advert still holds time.
    TimeStops::Apply();
    if (Text* t = _advertCountdown.get()) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::ceil(o.secondsLeft)));
      t->SetText(buf);
    }
  }
}

void AdsManager::ShowOverlay(bool on) {
  _overlayShown = on;
  if (GameObject* panel = _advertPanel.get()) panel->SetActive(on);
  TimeStops::Set(TimeStops::Reason::Advert, on);
}

void AdsManager::OnAdvertClick() {
  if (AdsSystem* sdk = Sdk()) sdk->ClickAdvert();
}

void AdsManager::ShowRewardedVideo(RewardedAdPanelScript* requester) {
  _lastRequester = Ref<RewardedAdPanelScript>(requester);
  if (IsLoaded(AdKind::RewardedVideo)) Sdk()->Show(AdKind::RewardedVideo);
}

bool AdsManager::ShowInterstitial() {
  if (!IsLoaded(AdKind::Interstitial) || !Sdk()->Show(AdKind::Interstitial)) return false;
  ++_interstitialsShown;
  return true;
}

void AdsManager::OnRewardedVideoFinished(double, const std::string&) {
  // The panel that asked may be gone with its scene: then the finish is dropped.
  if (RewardedAdPanelScript* panel = _lastRequester.get()) panel->OnVideoFinished();
}

}  // namespace vigil
