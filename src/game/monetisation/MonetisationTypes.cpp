/*
 * Ties the advert and analytics components to registry names spelled like their classes; the
 * strings are separate from the class names, so renaming a class does not change them.
 */
#include "game/monetisation/MonetisationTypes.h"

#include "game/monetisation/AdsInGame.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/AnalyticManager.h"
#include "game/monetisation/RewardedAdPanelScript.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterMonetisationTypes() {
  TypeRegistry::Register<AnalyticManager>("AnalyticManager");
  TypeRegistry::Register<AdsManager>("AdsManager");
  TypeRegistry::Register<AdsInGame>("AdsInGame");
  TypeRegistry::Register<RewardedAdPanelScript>("RewardedAdPanelScript");
}

}  // namespace vigil
