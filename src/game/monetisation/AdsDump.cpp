/*
 * Gathers advert state into one JSON object from the manager, the SDK, the scene's interstitial
 * timer and the last offer. When a source is absent its keys are still written, as false, 0 or
 * null, so the set of top-level keys stays the same.
 */
#include "game/monetisation/AdsDump.h"

#include "game/monetisation/AdsInGame.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/RewardedAdPanelScript.h"
#include "platform/ads/AdsSystem.h"
#include "platform/core/Engine.h"

namespace vigil {

nlohmann::json AdsDump(const Engine& engine) {
  nlohmann::json j;
  const AdsManager* ads = AdsManager::Instance;
  j["ready"] = ads && ads->AdsReady();
  j["startVideoShown"] = ads && ads->startVideoShown();
  j["interstitialsShown"] = ads ? ads->interstitialsShown() : 0;
  const AdsSystem* sdk = engine.GetSystem<AdsSystem>();
  j["advertShowing"] = sdk && sdk->Overlay().showing;
  j["interstitialIn"] = nullptr;
  // Only the first timer found counts: the break ends the loop even when that timer is off,
  // leaving null.
  for (const AdsInGame* timer : engine.FindObjectsOfType<AdsInGame>()) {
    if (timer->running()) j["interstitialIn"] = timer->adsTimer();
    break;
  }
  const RewardedAdPanelScript::Offer& offer = RewardedAdPanelScript::LastOffer();
  if (offer.any) {
    j["lastOffer"] = {{"kind", offer.kind == RewardPanelTypes::Armor ? "Armor" : "IncreaseReward"},
                      {"result", offer.result}};
  } else {
    j["lastOffer"] = nullptr;
  }
  return j;
}

}  // namespace vigil
