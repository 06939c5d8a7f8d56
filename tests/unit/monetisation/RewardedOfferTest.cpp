/*
 * Follows a rewarded offer from opening its panel to the call back to whoever opened it. ShowPanel
 * takes the reward type and the requester, and AdsManager passes a video's outcome to the panel
 * that asked for it last. A finished video grants the reward, closes the panel and then tells the
 * requester; a skipped, failed or expired one leaves the offer open. Some tests let the SDK play
 * the video, others call the manager's notices directly to choose the outcome and its moment.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/hero/PlayerStats.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/IShowVideo.h"
#include "game/monetisation/RewardedAdPanelScript.h"
#include "platform/ads/AdsSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "unit/monetisation/AdsFixture.h"

namespace vigil::test {
namespace {

// Who opened the offer: counts the call backs, and what the stored armor was at each.
struct Requester : Component, IShowVideo {
  // The armor is read inside the call back, because a look afterwards couldn't tell whether it was
  // stored before or after the requester was told. The -1 marks a call back that never came.
  int closed = 0;
  int armorWhenClosed = -1;
  void OnRewardedPanelClosed() override {
    ++closed;
    armorWhenClosed = PlayerStats::CurrentArmor();
  }
};

constexpr const char* kAdsManager =
    R"({"name": "Ads", "components": [{"type": "AdsManager", "AdsAppKey": "key-from-scene-data"}]})";
// An offer panel with its no-connection notice, closed as scenes hold it.
std::string Panel(const std::string& name) {
  // The name is worked into every reference, so two panels in one scene each find their own texts
  // and notice.
  return R"({"name": ")" + name + R"(", "active": false, "components": [
      {"type": "RewardedAdPanelScript", "PanelTitle": {"ref": ")" +
         name + R"(/Title"},
       "PanelText": {"ref": ")" +
         name + R"(/Text"}, "NoInternetPanel": {"ref": ")" + name + R"(/NoInternet"}}],
     "children": [{"name": "Title", "components": [{"type": "Text"}]},
                  {"name": "Text", "components": [{"type": "Text"}]},
                  {"name": "NoInternet", "active": false}]})";
}

class RewardedOfferTest : public AdsFixture {
 protected:
  void SetUp() override {
    // The store, connection and language are set before the engine and scene exist, so nothing
    // starts up with the device's own values. The language also fixes the title that one test
    // compares.
    Prefs::SetStore(store.get());
    Device::ForceOnline(true);
    Device::OverrideLanguage("en");
    // The last offer is static and outlives a fixture, so a result left by an earlier test has to
    // be cleared.
    RewardedAdPanelScript::ResetLastOffer();
    AdsSdk::Settings s;
    s.loadDelay = 0.5f;
    s.instant = true;  // as headless runs: a shown video completes at once
    s.lockstep = true;
    Begin(s);
    Load(std::string(kAdsManager) + "," + Panel("Offer") + "," + Panel("Other") +
         R"(,{"name": "Menu"})");
    // Two requesters on one object let a test tell which panel's call back was made.
    requester = Obj("Menu").AddComponent<Requester>();
    other = Obj("Menu").AddComponent<Requester>();
  }
  void TearDown() override {
    Device::Reset();
    // The static preference code must let go of the store before the fixture frees it, or it would
    // keep a dangling pointer.
    Prefs::SetStore(nullptr);
  }
  RewardedAdPanelScript& Offer(const char* name = "Offer") {
    // Panels start inactive, so the search has to include inactive objects. A wrong name is
    // reported as a failure, and a panel is still returned because the function has to give back a
    // reference.
    for (RewardedAdPanelScript* p : engine().FindObjectsOfType<RewardedAdPanelScript>(true))
      if (p->name() == name) return *p;
    ADD_FAILURE() << "no panel " << name;
    return *engine().FindObjectsOfType<RewardedAdPanelScript>(true).front();
  }
  // Frames until the start video has come and gone and the next video is loaded.
  void UntilVideoLoaded() {
    // Both conditions are needed: a loaded video alone could be the start video that has yet to
    // play. The limit of 200 frames of 0.05 s, 10 s in all, keeps a video that never loads from
    // hanging the test.
    for (int i = 0; i < 200 && !(AdsManager::Instance->startVideoShown() &&
                                 AdsManager::Instance->IsLoaded(AdKind::RewardedVideo));
         ++i)
      engine().Frame(0.05f);
    ASSERT_TRUE(AdsManager::Instance->IsLoaded(AdKind::RewardedVideo));
  }

  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
  Requester* requester = nullptr;
  Requester* other = nullptr;
};

TEST_F(RewardedOfferTest, ArmorIsGrantedOnlyForAFinishedVideoAndTheRequesterHearsOnce) {
  UntilVideoLoaded();
  RewardedAdPanelScript& offer = Offer();
  offer.ShowPanel(RewardPanelTypes::Armor, requester, 0);
  EXPECT_TRUE(offer.gameObject().activeInHierarchy());
  EXPECT_EQ(offer.PanelTitle.get()->text(), "BONUS");

  offer.OnAdClick();
  engine().Frame(0.02f);  // the SDK reports shown, finished, closed in this frame's step
  EXPECT_EQ(requester->closed, 1);
  EXPECT_EQ(requester->armorWhenClosed, PlayerStats::Armor());  // stored before the call back
  EXPECT_TRUE(PlayerStats::ShowArmorBonus());
  EXPECT_FALSE(offer.gameObject().activeInHierarchy());
  EXPECT_EQ(RewardedAdPanelScript::LastOffer().result, "watched");

  // A second finished notice for the closed panel (the SDK repeating itself) changes nothing.
  PlayerStats::SetCurrentArmor(0);
  // The armor was just set to 0, so a second grant would show as a value above it. Closing the
  // closed panel again must not call the requester either.
  AdsManager::Instance->OnRewardedVideoFinished(1, "reward");
  offer.ClosePanel();
  EXPECT_EQ(requester->closed, 1);
  EXPECT_EQ(PlayerStats::CurrentArmor(), 0);
}

TEST_F(RewardedOfferTest, ASkippedOrFailedVideoGrantsNothingAndDecliningStillHandsBack) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas below capture nothing and act only on
    // the manager they are given.
    void (*notice)(AdsManager&);
  };
  const Case cases[] = {
      {"skipped", [](AdsManager& a) { a.OnRewardedVideoClosed(false); }},
      {"failed to load", [](AdsManager& a) { a.OnRewardedVideoFailedToLoad(); }},
      {"expired", [](AdsManager& a) { a.OnRewardedVideoExpired(); }},
  };
  for (const Case& c : cases) {
    requester->closed = 0;
    RewardedAdPanelScript& offer = Offer();
    offer.ShowPanel(RewardPanelTypes::Armor, requester, 0);
    // Makes this panel the one that the notice on the next line is meant for. The test never waits
    // for a video to load, so the outcome comes from that notice alone.
    AdsManager::Instance->ShowRewardedVideo(&offer);
    c.notice(*AdsManager::Instance);
    engine().Frame(0.02f);
    EXPECT_TRUE(offer.isOpen()) << c.what;
    EXPECT_EQ(requester->closed, 0) << c.what;
    // Declining is what calls the requester here, so the count goes from 0 to 1 only now, with the
    // armor still at 0.
    offer.ClosePanel();  // the decline control
    EXPECT_EQ(requester->closed, 1) << c.what;
    EXPECT_EQ(PlayerStats::CurrentArmor(), 0) << c.what;
    EXPECT_FALSE(PlayerStats::ShowArmorBonus()) << c.what;
    EXPECT_EQ(RewardedAdPanelScript::LastOffer().result, "declined") << c.what;
  }
}

TEST_F(RewardedOfferTest, TheFinishIsCreditedToThePanelThatAskedLast) {
  RewardedAdPanelScript& first = Offer("Offer");
  RewardedAdPanelScript& second = Offer("Other");
  first.ShowPanel(RewardPanelTypes::Armor, requester, 0);
  second.ShowPanel(RewardPanelTypes::IncreaseReward, other, 0);
  // Both panels are open and both ask; the second request replaces the first, so the single finish
  // must close only the second panel and leave the first one's offer standing.
  AdsManager::Instance->ShowRewardedVideo(&first);
  AdsManager::Instance->ShowRewardedVideo(&second);
  AdsManager::Instance->OnRewardedVideoFinished(1, "reward");
  EXPECT_EQ(other->closed, 1);
  EXPECT_EQ(requester->closed, 0);
  EXPECT_TRUE(first.isOpen());
  // An IncreaseReward finish stores nothing: its requester multiplies its own reward.
  EXPECT_EQ(PlayerStats::CurrentArmor(), 0);
}

TEST_F(RewardedOfferTest, AFinishArrivingAfterItsPanelsSceneIsGoneIsDropped) {
  Offer().ShowPanel(RewardPanelTypes::Armor, requester, 0);
  AdsManager::Instance->ShowRewardedVideo(&Offer());
  AdsManager* ads = AdsManager::Instance;
  Load(R"({"name": "NextScene"})");  // the manager survives, the panel and its requester do not
  ASSERT_EQ(AdsManager::Instance, ads);
  // The manager was asked by a panel that no longer exists, so it must neither call into it nor
  // grant its armor.
  ads->OnRewardedVideoFinished(1, "reward");
  engine().Frame(0.02f);
  EXPECT_EQ(PlayerStats::CurrentArmor(), 0);
}

TEST_F(RewardedOfferTest, OfflineWatchShowsTheNoticeForTwoSecondsOfGameTimeAndKeepsTheOffer) {
  // Overrides the online state from SetUp, so the click has to take the path that shows the notice
  // and no video.
  Device::ForceOffline(true);
  RewardedAdPanelScript& offer = Offer();
  offer.ShowPanel(RewardPanelTypes::Armor, requester, 0);
  offer.OnAdClick();
  GameObject* notice = offer.NoInternetPanel.get();
  EXPECT_TRUE(notice->activeInHierarchy());
  EXPECT_EQ(RewardedAdPanelScript::LastOffer().result, "noInternet");
  engine().SetTimeScale(0);  // a paused game holds the notice
  Run(3);
  EXPECT_TRUE(notice->activeInHierarchy());
  engine().SetTimeScale(1);
  // The 3 s at scale 0 counted for nothing, so the notice's time begins here: still up at 1.9 s,
  // gone by 2.1 s, which brackets the two seconds.
  Run(1.9f);
  EXPECT_TRUE(notice->activeInHierarchy());
  Run(0.2f);
  EXPECT_FALSE(notice->activeInHierarchy());
  EXPECT_TRUE(offer.isOpen());
  EXPECT_EQ(requester->closed, 0);
}

TEST_F(RewardedOfferTest, TheStartVideoIsShownOncePerRunAcrossSceneLoads) {
  UntilVideoLoaded();  // the start video was shown and the next one is waiting
  AdsManager* first = AdsManager::Instance;
  // Two loads, so the survivor has to hold its place against a new copy more than once.
  for (int load = 0; load < 2; ++load) {
    Load(std::string(kAdsManager));  // the scene's own copy gives way to the first manager
    Run(2);
    ASSERT_EQ(AdsManager::Instance, first);
    EXPECT_EQ(engine().FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_TRUE(AdsManager::Instance->IsLoaded(AdKind::RewardedVideo))
        << "shown again on load " << load;
  }
}

TEST_F(RewardedOfferTest, TheAdvertisingKeyIsNeverWrittenToTheLog) {
  // Two seconds take the manager through its start and well past the 0.5 s load delay, so messages
  // written in that time are among the lines searched.
  Run(2);
  for (const std::string& line : Log::Recent(200))
    EXPECT_EQ(line.find("key-from-scene-data"), std::string::npos) << line;
}

}  // namespace
}  // namespace vigil::test
