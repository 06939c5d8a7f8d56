/*
 * Counts game time down from the scene's interval and asks AdsManager for an interstitial once no
 * fight has run for long enough.
 */
#include "game/monetisation/AdsInGame.h"

#include "game/combat/FightManager.h"
#include "game/monetisation/AdsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace vigil {

void AdsInGame::Reflect(ClassBuilder& b) {
  b.Field("_adsDelayTime", &AdsInGame::_adsDelayTime)
      .Field("_afterFightDelay", &AdsInGame::_afterFightDelay);
}

bool AdsInGame::FightRunning() {
  const FightManager* fights = FightManager::Instance;
  return fights && fights->IsFight();
}

void AdsInGame::Start() {
  _adsTimer = _adsDelayTime;
  _running = _adsDelayTime > 0;
  if (!_running)
    Log::Error("AdsInGame on '" + gameObject().Path() +
               "': _adsDelayTime must be above 0; no interstitials in this scene");
}

void AdsInGame::Update() {
  if (!_running) return;
  _adsTimer -= Time::deltaTime();
  _sinceFight = FightRunning() ? 0 : _sinceFight + Time::deltaTime();
  // The timer keeps falling during a fight, so an advert due mid-fight then waits only for
  // _sinceFight to climb from 0 to _afterFightDelay.
  if (_adsTimer > 0 || _sinceFight < _afterFightDelay) return;
  if (AdsManager* ads = AdsManager::Instance) ads->ShowInterstitial();
  // Restarts even when nothing was shown, so a missed advert is skipped, not retried each frame.
  _adsTimer = _adsDelayTime;
}

}  // namespace vigil
