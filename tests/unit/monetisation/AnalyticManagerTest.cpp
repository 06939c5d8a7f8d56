/*
 * Checks how play time is measured and sorted into labelled classes, which parameters the report
 * hooks build, and that one manager lives on across scene loads. The manager reads a clock that
 * the tests move by hand, so an hour in the background costs no real time. Results are read back
 * through lastSessionTime or from the values the hooks return.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "game/monetisation/AnalyticManager.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "support/TestEngine.h"

namespace vigil {
namespace {

using namespace std::chrono_literals;

class AnalyticManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the scene loads, so the manager can't take a first reading from the real clock.
    // The lambda holds the fixture's address, which is why TearDown has to remove it.
    AnalyticManager::SetClock([this] { return now; });
    ASSERT_TRUE(engine.LoadSceneFromJson(
        R"({"objects":[{"name": "Analytics", "components": [{"type": "AnalyticManager"}]}]})",
        "test"));
    manager = AnalyticManager::Instance;
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override { AnalyticManager::SetClock({}); }

  // Starts well above zero, so a test can set the clock back ten minutes and still have a positive
  // time.
  AnalyticManager::TimePoint now = AnalyticManager::TimePoint{} + 1'000'000s;
  test::TestEngine engine;
  AnalyticManager* manager = nullptr;
};

TEST_F(AnalyticManagerTest, SessionTimesFallIntoTheirClasses) {
  struct Case {
    float seconds;
    const char* label;
  };
  // Upper limits belong to the lower class: 60 is still "30-59" and 300 still "1m-5m", while 9.5
  // is already past "1-9". NaN compares false with every limit and could slip through to the
  // longest class, so it has its own case.
  const Case cases[] = {
      {-3, "0"},
      {0, "0"},
      {std::numeric_limits<float>::quiet_NaN(), "0"},
      {0.5f, "1-9"},
      {9, "1-9"},
      {9.5f, "10-29"},
      {29, "10-29"},
      {30, "30-59"},
      {60, "30-59"},
      {61, "1m-5m"},
      {300, "1m-5m"},
      {301, "5m-10m"},
      {600, "5m-10m"},
      {1800, "10m-30m"},
      {1801, ">30m"},
      {std::numeric_limits<float>::infinity(), ">30m"},
  };
  for (const Case& c : cases) {
    manager->ReportSessionTime(c.seconds);
    EXPECT_EQ(manager->lastSessionTime(), c.label) << c.seconds;
  }
}

TEST_F(AnalyticManagerTest, PausingReportsTheWholeSecondsSinceTheAppWasEntered) {
  // Switched on first, so finding it off after the frame proves that the manager's start did it.
  Device::SetRunInBackground(true);
  engine.Frame(0.02f);  // Start: enters the app now
  EXPECT_FALSE(Device::RunInBackground());

  now += 9900ms;
  // Without the cut to whole seconds 9.9 would land in "10-29", as 9.5 does above.
  engine.NotifyApplicationPause(true);
  EXPECT_EQ(manager->lastSessionTime(), "1-9") << "9.9 s count as 9";

  now += 1h;  // in the background: not counted
  // Resuming has to restart the measurement: 61 s gives "1m-5m", whereas counting from the first
  // entry would add the hour and give ">30m".
  engine.NotifyApplicationPause(false);
  now += 61s;
  engine.NotifyApplicationPause(true);
  EXPECT_EQ(manager->lastSessionTime(), "1m-5m");

  engine.NotifyApplicationPause(false);
  // The difference is now -600 s, which must fall into the "0" class like other negative times.
  now -= 10min;  // the device clock was set back while playing
  engine.NotifyApplicationPause(true);
  EXPECT_EQ(manager->lastSessionTime(), "0");
}

TEST_F(AnalyticManagerTest, HooksBuildTheirParameterSets) {
  using P = AnalyticManager::Parameters;
  EXPECT_EQ(manager->SessionTime("1-9"), (P{{"Time", std::string("1-9")}}));
  EXPECT_EQ(manager->RewardTypeRequested(RewardPanelTypes::Armor),
            (P{{"Type", std::string("Armor")}}));
  EXPECT_EQ(manager->RewardTypeRequested(RewardPanelTypes::IncreaseReward),
            (P{{"Type", std::string("IncreaseReward")}}));
  EXPECT_EQ(manager->CaseOpened("gold"), (P{{"Reward type", std::string("gold")}}));
  EXPECT_EQ(manager->ScoreSpent(40), (P{{"Count", 40}}));
  EXPECT_EQ(manager->OnFinish(2), (P{{"Place", 2}}));
}

TEST_F(AnalyticManagerTest, ASecondManagerDestroysItselfAndTheFirstSurvivesLoads) {
  ASSERT_TRUE(engine.LoadSceneFromJson(
      R"({"objects":[{"name": "Analytics", "components": [{"type": "AnalyticManager"}]}]})",
      "reloaded"));
  // The frame lets the duplicate's removal take effect before the managers are counted.
  engine.Frame(0.02f);
  EXPECT_EQ(AnalyticManager::Instance, manager);
  EXPECT_EQ(engine.FindObjectsOfType<AnalyticManager>().size(), 1u);
}

}  // namespace
}  // namespace vigil
