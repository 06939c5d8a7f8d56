/*
 * Turns the time between entering and leaving the app into a text label. Start and each resume
 * stamp _lastEnter; a pause measures from that stamp and hands the whole seconds to
 * ReportSessionTime, which keeps the label from TimeInterval and builds the parameter set. Now
 * supplies both ends, so a replaced clock governs the whole measurement.
 */
#include "game/monetisation/AnalyticManager.h"

#include <cmath>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/device/Device.h"

namespace vigil {

namespace {
// Built on first use, so a clock can be set before any manager exists.
AnalyticManager::Clock& ClockSlot() {
  static AnalyticManager::Clock clock;
  return clock;
}

// Upper bounds (inclusive, whole seconds) of classes 1..6; above the last is class 7.
constexpr float kUpperBounds[] = {9, 29, 60, 300, 600, 1800};
}  // namespace

void AnalyticManager::SetClock(Clock clock) { ClockSlot() = std::move(clock); }

AnalyticManager::TimePoint AnalyticManager::Now() {
  const Clock& clock = ClockSlot();
  return clock ? clock() : std::chrono::system_clock::now();
}

// TimeInterval picks by position: label i + 1 belongs to kUpperBounds[i], and the first and last
// labels lie outside that table. Keep both lists in step.
AnalyticManager::AnalyticManager()
    : _timeIntervals{"0", "1-9", "10-29", "30-59", "1m-5m", "5m-10m", "10m-30m", ">30m"} {}

void AnalyticManager::Awake() { ClaimForRun(this); }

void AnalyticManager::OnDestroy() {
  Release(this);
}

void AnalyticManager::Start() {
  Device::SetRunInBackground(false);
  _lastEnter = Now();
}

void AnalyticManager::OnApplicationPause(bool paused) {
  if (!paused) {
    _lastEnter = Now();
    return;
  }
  // Whole seconds counted in 100 ns ticks, truncated toward zero: 9.9 s in the app report 9,
  // and a clock set back gives a negative count.
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
  const int64_t ticks = std::chrono::duration_cast<Ticks>(Now() - _lastEnter).count();
  ReportSessionTime(static_cast<float>(ticks / 10'000'000));
}

const std::string& AnalyticManager::TimeInterval(float timeSec) const {
  // Not a number fails every <= test and would otherwise fall through to the last label; a
  // negative count also ends here.
  if (std::isnan(timeSec) || timeSec <= 0) return _timeIntervals[0];
  // For example, 45 passes 9 and 29 and stops at 60 with i = 2, giving label 3, "30-59".
  for (size_t i = 0; i < std::size(kUpperBounds); ++i) {
    if (timeSec <= kUpperBounds[i]) return _timeIntervals[i + 1];
  }
  return _timeIntervals[7];
}

void AnalyticManager::ReportSessionTime(float timeSec) {
  _lastSessionTime = TimeInterval(timeSec);
  SessionTime(_lastSessionTime);
}

AnalyticManager::Parameters AnalyticManager::SessionTime(const std::string& timeInterval) {
  return {{"Time", timeInterval}};
}

AnalyticManager::Parameters AnalyticManager::RewardTypeRequested(RewardPanelTypes type) {
  return {{"Type", std::string(type == RewardPanelTypes::Armor ? "Armor" : "IncreaseReward")}};
}

AnalyticManager::Parameters AnalyticManager::CaseOpened(const std::string& rewardType) {
  return {{"Reward type", rewardType}};
}

AnalyticManager::Parameters AnalyticManager::ScoreSpent(int score) { return {{"Count", score}}; }

AnalyticManager::Parameters AnalyticManager::OnFinish(int place) { return {{"Place", place}}; }

}  // namespace vigil
