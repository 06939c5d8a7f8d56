/*
 * Steps an engine by hand with an AdsSystem in it and checks what the rewarded-video listener
 * hears, in which order, on which thread and in which part of the frame. Start adds the system and
 * one object that carries both the listener and the phase marker; a test then initialises the
 * system, runs frames until a condition holds and compares the recorded notices. The connection is
 * a flag read through a callback, so a test can cut it and bring it back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdsSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace vigil::test {
namespace {

// Marks the part of the frame between Update and LateUpdate, where systems step.
struct FramePhase : Component {
  bool inFrame = false;
  void Update() override { inFrame = true; }
  void LateUpdate() override { inFrame = false; }
};

// Writes each callback down as text. Note adds to all three lists together, so one index describes
// the same notice in each of them.
struct Listener : Component, RewardedVideoListener {
  std::vector<std::string> heard;
  std::vector<std::thread::id> threads;
  std::vector<bool> inFrame;
  FramePhase* phase = nullptr;
  void Note(std::string s) {
    heard.push_back(std::move(s));
    threads.push_back(std::this_thread::get_id());
    // Read at the moment of the call: a notice delivered outside the Update to LateUpdate span, or
    // with no phase set, records false.
    inFrame.push_back(phase && phase->inFrame);
  }
  void OnRewardedVideoLoaded(bool precache) override {
    Note(precache ? "loaded(precache)" : "loaded");
  }
  void OnRewardedVideoFailedToLoad() override { Note("failed"); }
  void OnRewardedVideoShown() override { Note("shown"); }
  void OnRewardedVideoFinished(double amount, const std::string& name) override {
    Note("finished " + std::to_string(static_cast<int>(amount)) + " " + name);
  }
  void OnRewardedVideoClosed(bool finished) override {
    Note(finished ? "closed(finished)" : "closed");
  }
  void OnRewardedVideoExpired() override { Note("expired"); }
  void OnRewardedVideoClicked() override { Note("clicked"); }
};

class AdsTest : public ::testing::Test {
 protected:
  // Has to run before a test touches ads or listener, which are null until then.
  void Start(AdsSdk::Settings s) {
    ads = &engine.AddSystem<AdsSystem>(s, [this] { return online.load(); });
    GameObject* go = engine.CreateObject("AdsManager");
    listener = go->AddComponent<Listener>();
    listener->phase = go->AddComponent<FramePhase>();
    ads->SetRewardedVideoListener(listener);
  }
  // Frames of 0.1 s until `done` or a cap; the SDK clock is the frames' real time.
  template <class F>
  int FramesUntil(F done, int cap = 200) {
    // The condition is tested before each frame, so one that already holds steps none. The default
    // cap of 200 frames is 20 s; it ends a wait that would otherwise hang, and the checks after it
    // then fail.
    int n = 0;
    while (!done() && n < cap) {
      engine.Frame(0.1f);
      ++n;
    }
    return n;
  }
  // Short times that fit well under the frame cap: at 0.1 s a frame, loading takes about 5 frames
  // and the advert about 20.
  static AdsSdk::Settings Quick() {
    AdsSdk::Settings s;
    s.loadDelay = 0.5f;
    s.rewardedSeconds = 2;
    s.rewardName = "Armor";
    return s;
  }
  Engine engine;
  AdsSystem* ads = nullptr;
  Listener* listener = nullptr;
  std::atomic<bool> online{true};
};

TEST_F(AdsTest, NoticeFromAnotherThreadIsHandledOnlyInsideAFrameOnTheMainThread) {
  Start(Quick());
  ASSERT_TRUE(ads->Initialise("key-from-settings", AdKind::RewardedVideo));
  std::thread sdkSide([this] { ads->sdk().Post(AdNotice::Of(AdNotice::Type::Clicked)); });
  // Joining first means the post is complete, so an empty list shows that the notice was held back
  // and not merely late.
  sdkSide.join();
  EXPECT_TRUE(listener->heard.empty());  // queued, not called on the sender's thread
  engine.Frame(0.01f);
  ASSERT_EQ(listener->heard, (std::vector<std::string>{"clicked"}));
  EXPECT_EQ(listener->threads[0], std::this_thread::get_id());
  EXPECT_TRUE(listener->inFrame[0]);
}

TEST_F(AdsTest, RewardedVideoLoadsThenShowsWithACountdownAndReportsFromItsThread) {
  Start(Quick());
  ads->Initialise("key-from-settings", AdKind::Interstitial | AdKind::RewardedVideo);
  engine.Frame(0.1f);
  EXPECT_FALSE(ads->IsLoaded(AdKind::RewardedVideo));
  // Waits for the notice as well as the loaded state, since the two need not arrive in the same
  // frame.
  FramesUntil([&] { return ads->IsLoaded(AdKind::RewardedVideo) && !listener->heard.empty(); });
  EXPECT_TRUE(ads->IsLoaded(AdKind::Interstitial));
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"loaded"}));

  engine.SetTimeScale(0);  // a dialog stopped game time: the advert still counts down
  ASSERT_TRUE(ads->Show(AdKind::RewardedVideo));
  EXPECT_FALSE(ads->Show(AdKind::Interstitial));  // one advert on screen at a time
  // Showing uses up the loaded advert, so another must load before the next show.
  EXPECT_FALSE(ads->IsLoaded(AdKind::RewardedVideo));
  AdOverlay o = ads->Overlay();
  EXPECT_TRUE(o.showing);
  EXPECT_EQ(o.kind, AdKind::RewardedVideo);
  EXPECT_FLOAT_EQ(o.secondsLeft, 2);
  engine.Frame(0.1f);
  // One frame of 0.1 s takes 2 s down to 1.9 s although the time scale is 0.
  EXPECT_NEAR(ads->Overlay().secondsLeft, 1.9f, 1e-3);
  FramesUntil([&] { return !ads->Overlay().showing; });
  // One more frame hands over notices still queued when the overlay went away.
  engine.Frame(0.1f);
  EXPECT_EQ(listener->heard,
            (std::vector<std::string>{"loaded", "shown", "finished 1 Armor", "closed(finished)"}));
  for (size_t i = 0; i < listener->heard.size(); ++i) {
    EXPECT_EQ(listener->threads[i], std::this_thread::get_id());
    EXPECT_TRUE(listener->inFrame[i]);
  }
  FramesUntil([&] { return ads->IsLoaded(AdKind::RewardedVideo); });  // the next one loads
  EXPECT_TRUE(ads->IsLoaded(AdKind::RewardedVideo));
}

TEST_F(AdsTest, HeadlessShowCompletesAtOnce) {
  AdsSdk::Settings s = Quick();
  s.instant = true;
  Start(s);
  ads->Initialise("key-from-settings", AdKind::RewardedVideo);
  FramesUntil([&] { return ads->IsLoaded(AdKind::RewardedVideo); });
  // Drops only the texts, so the indexes of the other two lists no longer match; this test does
  // not read those.
  listener->heard.clear();
  ASSERT_TRUE(ads->Show(AdKind::RewardedVideo));
  // A single frame of 0.01 s brings all three notices, though the advert's length is set to 2 s.
  engine.Frame(0.01f);
  EXPECT_EQ(listener->heard,
            (std::vector<std::string>{"shown", "finished 1 Armor", "closed(finished)"}));
  EXPECT_FALSE(ads->Overlay().showing);
}

TEST_F(AdsTest, OfflineNothingLoadsUntilTheConnectionReturns) {
  online = false;
  Start(Quick());
  ads->Initialise("key-from-settings", AdKind::RewardedVideo);
  FramesUntil([&] { return !listener->heard.empty(); });
  // Another 3 s, several times the 0.5 s load delay, gives a repeated failure time to show up.
  for (int i = 0; i < 30; ++i) engine.Frame(0.1f);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"failed"}));  // reported once per outage
  EXPECT_FALSE(ads->IsLoaded(AdKind::RewardedVideo));
  EXPECT_FALSE(ads->Show(AdKind::RewardedVideo));
  online = true;
  // Loading resumes by itself, without a second Initialise.
  FramesUntil([&] { return ads->IsLoaded(AdKind::RewardedVideo); });
  EXPECT_TRUE(ads->IsLoaded(AdKind::RewardedVideo));
}

TEST_F(AdsTest, BadSetUpIsRefusedAndADeadListenerHearsNothing) {
  Start(Quick());
  // Emptied so that the log checks below cannot be met by lines from an earlier test.
  Log::ClearRing();
  EXPECT_FALSE(ads->Initialise("", AdKind::RewardedVideo));
  EXPECT_TRUE(Log::Contains("no application key"));
  ads->SetRewardedVideoListener(listener->phase);  // not a listener: ignored
  EXPECT_TRUE(Log::Contains("not a rewarded-video listener"));
  ASSERT_TRUE(ads->Initialise("key-from-settings", AdKind::RewardedVideo));
  EXPECT_FALSE(ads->Initialise("key-from-settings", AdKind::RewardedVideo));
  // The fixture's listener pointer must not be read after this, so the rest only checks that
  // posting and stepping get through.
  engine.Destroy(&listener->gameObject());
  engine.Frame(0.1f);
  ads->sdk().Post(AdNotice::Of(AdNotice::Type::Clicked));
  engine.Frame(0.1f);  // dropped, no crash
  SUCCEED();
}

}  // namespace
}  // namespace vigil::test
