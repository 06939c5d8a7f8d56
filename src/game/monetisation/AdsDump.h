#pragma once
// The advertising keys of the state dump:
//   {"ready": the readiness wait has ended, "startVideoShown": the run's start video was shown,
//    "advertShowing": an advert covers the screen, "interstitialsShown": count this run,
//    "interstitialIn": seconds until the game scene's next interstitial (null without a timer),
//    "lastOffer": {"kind": "Armor" | "IncreaseReward", "result": see RewardedAdPanelScript}
//                 or null before the first offer}
#include <nlohmann/json.hpp>

namespace vigil {
class Engine;
nlohmann::json AdsDump(const Engine& engine);
}  // namespace vigil
