/*
 * Runs a rewarded-video offer from opening to closing. ShowPanel stores the requester and opens
 * the panel, OnAdClick asks AdsManager for a video, and OnVideoFinished makes the grant and
 * closes. Finishing and declining both end in ClosePanel, which calls the requester back. _open
 * guards these steps, and Note records each outcome in a slot shared by all panels, so it outlasts
 * any one of them.
 */
#include "game/monetisation/RewardedAdPanelScript.h"

#include "game/hero/PlayerStats.h"
#include "game/interface/LocalizationManager.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/IShowVideo.h"
#include "platform/ads/AdsSdk.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/Device.h"
#include "platform/ui/Text.h"

namespace vigil {

namespace {
constexpr float kNoInternetSeconds = 2;  // game time the no-connection notice stays

RewardedAdPanelScript::Offer& LastOfferSlot() {
  static RewardedAdPanelScript::Offer offer;
  return offer;
}
}  // namespace

const RewardedAdPanelScript::Offer& RewardedAdPanelScript::LastOffer() { return LastOfferSlot(); }
void RewardedAdPanelScript::ResetLastOffer() { LastOfferSlot() = Offer{}; }

void RewardedAdPanelScript::Note(RewardPanelTypes kind, const char* result) {
  LastOfferSlot() = Offer{true, kind, result};
}

void RewardedAdPanelScript::Reflect(ClassBuilder& b) {
  b.Field("_rewardType", &RewardedAdPanelScript::_rewardType)
      .Field("_rewardPoints", &RewardedAdPanelScript::_rewardPoints)
      .Field("PanelTitle", &RewardedAdPanelScript::PanelTitle)
      .Field("PanelText", &RewardedAdPanelScript::PanelText)
      .Field("NoInternetPanel", &RewardedAdPanelScript::NoInternetPanel)
      .Method("OnAdClick", &RewardedAdPanelScript::OnAdClick)
      .Method("HideNoInternetPanel", &RewardedAdPanelScript::HideNoInternetPanel)
      .Method("ClosePanel", &RewardedAdPanelScript::ClosePanel);
}

void RewardedAdPanelScript::ShowPanel(RewardPanelTypes type, IShowVideo* requester,
                                      int rewardPoints) {
  // IShowVideo is not a Component, so this cast goes across to the object's other base; it is
  // needed because _requester is a reference to a Component. A null requester passes the check
  // below and simply gets no callback.
  auto* requesterComponent = dynamic_cast<Component*>(requester);
  if (requester && !requesterComponent) {
    Log::Error("RewardedAdPanelScript on '" + gameObject().Path() +
               "': the offer's requester is not a component; offer not shown");
    return;
  }
  _rewardType = type;
  _requester = Ref<Component>(requesterComponent);
  _rewardPoints = rewardPoints;
  // Only the armor offer sets its texts here; for the other kind the title and text stay as they
  // are.
  if (type == RewardPanelTypes::Armor) {
    if (Text* t = PanelTitle.get())
      t->SetText(LocalizationManager::GetText(LocalizationManager::TextItems::Bonus));
    if (Text* t = PanelText.get())
      t->SetText(LocalizationManager::GetText(LocalizationManager::TextItems::ArmorPanelText));
  }
  _open = true;
  _watched = false;
  Note(type, "open");
  gameObject().SetActive(true);
}

void RewardedAdPanelScript::OnAdClick() {
  if (!_open) return;
  if (!Device::InternetReachable()) {
    if (GameObject* notice = NoInternetPanel.get()) notice->SetActive(true);
    Invoke("HideNoInternetPanel", kNoInternetSeconds);
    Note(_rewardType, "noInternet");
    // The offer stays open, so the player can try again or close it.
    return;
  }
  AdsManager* ads = AdsManager::Instance;
  if (!ads) return;
  // Noted before the show request, so a result noted during that call would not be overwritten by
  // "watching".
  Note(_rewardType, ads->IsLoaded(AdKind::RewardedVideo) ? "watching" : "noVideo");
  ads->ShowRewardedVideo(this);
}

void RewardedAdPanelScript::HideNoInternetPanel() {
  if (GameObject* notice = NoInternetPanel.get()) notice->SetActive(false);
}

void RewardedAdPanelScript::OnVideoFinished() {
  // A finish that arrives after the panel was closed grants nothing.
  if (!_open) return;
  // An IncreaseReward offer stores nothing here; its requester continues from the closing
  // callback.
  if (_rewardType == RewardPanelTypes::Armor) {
    PlayerStats::SetCurrentArmor(PlayerStats::Armor());
    PlayerStats::SetShowArmorBonus(true);
  }
  // Set before ClosePanel, which reads it to choose between "watched" and "declined".
  _watched = true;
  ClosePanel();
}

void RewardedAdPanelScript::ClosePanel() {
  if (!_open) return;
  // Cleared before the callback, so a nested ClosePanel returns at once and the requester is
  // called once. Hiding the panel also comes first: a requester that opens a new offer from its
  // callback would otherwise have it hidden again.
  _open = false;
  Note(_rewardType, _watched ? "watched" : "declined");
  gameObject().SetActive(false);
  // Looked up now: the requester may have gone with its scene.
  if (auto* requester = dynamic_cast<IShowVideo*>(_requester.get()))
    requester->OnRewardedPanelClosed();
}

}  // namespace vigil
