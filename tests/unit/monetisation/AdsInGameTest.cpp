#include <gtest/gtest.h>

#include <string>

#include "game/combat/FightManager.h"
#include "game/interface/TimeStops.h"
#include "game/monetisation/AdsInGame.h"
#include "game/monetisation/AdsManager.h"
#include "platform/ads/AdsSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "unit/monetisation/AdsFixture.h"

namespace vigil::test {
namespace {

// A fight manager whose fight is switched by hand.
struct Fights : FightManager {
  void Set(bool on) { _isFight = on; }
};

// The game scene's advertising: the manager (its overlay panel included) and the timer.
constexpr const char* kScene = R"(
  {"name": "Ads", "components": [{"type": "AdsManager", "AdsAppKey": "key",
     "_advertPanel": {"ref": "Ads/Overlay"}}],
   "children": [{"name": "Overlay", "active": false}]},
  {"name": "Timer", "components": [{"type": "AdsInGame", "_adsDelayTime": 5}]})";

class AdsInGameTest : public AdsFixture {
 protected:
  void Start(bool instant) {
    Device::ForceOnline(true);
    AdsSdk::Settings s;
    s.loadDelay = 0.5f;
    s.interstitialSeconds = 3;
    s.instant = instant;
    s.lockstep = true;
    Begin(s);
    sdk = engine().GetSystem<AdsSystem>();
    Load(kScene);
    timer = &Get<AdsInGame>("Timer");
  }
  void TearDown() override { Device::Reset(); }
  bool InterstitialWaiting() const { return sdk->IsLoaded(AdKind::Interstitial); }

  AdsSystem* sdk = nullptr;
  AdsInGame* timer = nullptr;
};

TEST_F(AdsInGameTest, AnAdvertDueInAFightComesThreeSecondsAfterItAndTheNextAFullIntervalLater) {
  // Seen: an interstitial covered the screen the moment a street fight ended.
  Start(true);
  Fights* fights = Obj("Timer").AddComponent<Fights>();
  ASSERT_EQ(FightManager::Instance, fights);
  fights->Set(true);
  Run(6);  // due at 5 s, held by the fight
  EXPECT_TRUE(InterstitialWaiting());
  EXPECT_LE(timer->adsTimer(), 0);
  fights->Set(false);
  Run(2.9f);
  EXPECT_TRUE(InterstitialWaiting()) << "not while the fight has only just ended";
  Run(0.12f);
  EXPECT_FALSE(InterstitialWaiting());
  EXPECT_FLOAT_EQ(timer->adsTimer(), 5);
  Run(4.9f);
  EXPECT_TRUE(InterstitialWaiting());  // loaded again, not yet due
  Run(0.2f);
  EXPECT_FALSE(InterstitialWaiting());
}

TEST_F(AdsInGameTest, TheTimerStandsStillWhileTheGameIsPausedAndWithoutAFightManagerRuns) {
  Start(true);
  Run(1);
  const float left = timer->adsTimer();
  engine().SetTimeScale(0);
  Run(10);
  EXPECT_FLOAT_EQ(timer->adsTimer(), left);
  EXPECT_TRUE(InterstitialWaiting());
  engine().SetTimeScale(1);
  Run(left + 0.1f);  // no fight manager in this scene: no fight
  EXPECT_FALSE(InterstitialWaiting());
}

TEST_F(AdsInGameTest, TheAdvertOverlayStopsGameTimeWhileItPlaysAndItsEndLetsGoOfItsOwnHoldOnly) {
  Start(false);
  Run(7, 0.1f);  // the start video has played (5 s) and an interstitial waits
  ASSERT_TRUE(AdsManager::Instance->startVideoShown());
  EXPECT_EQ(engine().timeScale(), 1);
  ASSERT_TRUE(AdsManager::Instance->ShowInterstitial());
  engine().Frame(0.02f);
  GameObject* overlay = &engine().Find("Ads")->transform().Find("Overlay")->gameObject();
  EXPECT_TRUE(overlay->activeInHierarchy());
  EXPECT_EQ(engine().timeScale(), 0);
  const double gameTime = engine().time();
  // A window opened under the advert (it fell due then) still holds time when the advert ends.
  TimeStops::Set(TimeStops::Reason::Window, true);
  Run(2.5f, 0.1f);  // the advert counts down in real time, the game stands
  EXPECT_EQ(engine().time(), gameTime);
  EXPECT_TRUE(overlay->activeInHierarchy());
  Run(1, 0.1f);
  EXPECT_FALSE(overlay->activeInHierarchy());
  EXPECT_EQ(engine().timeScale(), 0);
  EXPECT_EQ(TimeStops::Describe(), "Window");
  TimeStops::Set(TimeStops::Reason::Window, false);
  EXPECT_EQ(engine().timeScale(), 1);
}

TEST_F(AdsInGameTest, ASceneLoadUnderTheAdvertDoesNotLetTheGameRunBeneathIt) {
  Start(false);
  Run(4, 0.1f);  // the start video is on screen
  ASSERT_TRUE(sdk->Overlay().showing);
  Load(R"({"name": "NextScene"})");  // a load sets the scale back to 1
  engine().Frame(0.1f);
  EXPECT_EQ(engine().timeScale(), 0);
  Run(3, 0.1f);
  EXPECT_FALSE(sdk->Overlay().showing);
  EXPECT_EQ(engine().timeScale(), 1);
}

TEST_F(AdsInGameTest, ConfigurationFaultsAreLoggedAndPlayGoesOn) {
  struct Case {
    const char* scene;
    const char* message;
  };
  const Case cases[] = {
      {R"({"name": "Timer", "components": [{"type": "AdsInGame", "_adsDelayTime": 0}]})",
       "AdsInGame on 'Timer': _adsDelayTime must be above 0; no interstitials in this scene"},
      {R"({"name": "Ads", "components": [{"type": "AdsManager"}]})",
       "AdsManager on 'Ads': AdsAppKey is not set; adverts stay off"},
  };
  Begin(AdsSdk::Settings{});
  for (const Case& c : cases) {
    Load(c.scene);
    Run(0.5f);
    EXPECT_TRUE(Log::Contains(c.message)) << c.message;
    EXPECT_GT(engine().time(), 0);
  }
}

}  // namespace
}  // namespace vigil::test
