#pragma once
// Analytics hooks for the whole app run. It measures the time spent in the app between leaving
// it and files it under one of eight length classes when the app goes to the background. The
// hooks build named parameter sets for analytics events; no service receives them, so each set
// is dropped once built. Its one visible effect: the app does not keep running in the
// background (switched off at Start).
//
// One manager per run (SceneSingleton::ClaimForRun): the first to wake becomes Instance and
// survives scene loads; a later scene's copy destroys its own object. Main thread only.
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "game/monetisation/RewardPanelTypes.h"
#include "platform/core/Component.h"
#include "platform/core/SceneSingleton.h"

namespace vigil {

class AnalyticManager : public Component, public SceneSingleton<AnalyticManager> {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  // The wall clock read for _lastEnter; tests put a hand-moved one in. Empty: the system clock.
  using Clock = std::function<TimePoint()>;
  static void SetClock(Clock clock);

  // An analytics event's parameters: key -> text or whole number.
  using Parameters = std::map<std::string, std::variant<std::string, int>>;


  AnalyticManager();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Paused (to the background): reports the whole seconds since the app was last entered,
  // truncated toward zero. Resumed: the app is entered again now.
  void OnApplicationPause(bool paused) override;

  // Files `timeSec` (seconds in the app) under its class and reports it through SessionTime:
  // <= 0 "0", <= 9 "1-9", <= 29 "10-29", <= 60 "30-59", <= 300 "1m-5m", <= 600 "5m-10m",
  // <= 1800 "10m-30m", above ">30m"; not a number "0".
  void ReportSessionTime(float timeSec);
  // The class label for `timeSec`, by the table above.
  const std::string& TimeInterval(float timeSec) const;

  // Hooks. Each returns the parameter set it built; nothing delivers it.
  Parameters SessionTime(const std::string& timeInterval);  // "Time"
  Parameters RewardTypeRequested(RewardPanelTypes type);    // "Type": "Armor" / "IncreaseReward"
  Parameters CaseOpened(const std::string& rewardType);     // "Reward type"
  Parameters ScoreSpent(int score);                         // "Count"
  Parameters OnFinish(int place);                           // "Place"
  void RewardRequested() {}
  void RewardShown() {}
  void RewardedVideoFinishedCallback() {}
  void MainSceneLoaded() {}
  void OnStart() {}

  // The label of the latest time-in-app report, "" before the first (state dump, tests).
  const std::string& lastSessionTime() const { return _lastSessionTime; }

 private:
  static TimePoint Now();

  TimePoint _lastEnter{};
  std::array<std::string, 8> _timeIntervals;
  std::string _lastSessionTime;
};

}  // namespace vigil
