/*
 * Simulates an advertising SDK on a worker thread that sleeps until a sequence number moves.
 * Initialise, Show, Click and Tick change state under _m, raise _tickSeq and wake the worker; Run
 * then makes one Simulate pass, queues the resulting notices and sets _doneSeq, which releases a
 * waiting Tick. Time moves only through Tick, so without ticks nothing loads, expires or ends.
 * Notices have their own mutex, taken after _m when both are held.
 */
#include "platform/ads/AdsSdk.h"

#include <algorithm>
#include <chrono>

namespace vigil {

namespace {
// How long a frame waits for the SDK thread to catch up before going on without it (its
// notices then arrive a frame later). Only a starved thread ever reaches it.
constexpr auto kCatchUpWait = std::chrono::milliseconds(250);
}  // namespace

AdsSdk::AdsSdk(Settings s) : _settings(std::move(s)) { _thread = std::thread(&AdsSdk::Run, this); }

AdsSdk::~AdsSdk() {
  {
    std::lock_guard<std::mutex> lk(_m);
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    _stop = true;
  }
  _wake.notify_all();
  if (_thread.joinable()) _thread.join();
}

bool AdsSdk::Initialise(const std::string& appKey, uint32_t kinds) {
  std::lock_guard<std::mutex> lk(_m);
  if (_initialised || appKey.empty()) return false;
  _initialised = true;
  for (uint32_t k : {AdKind::Interstitial, AdKind::RewardedVideo}) {
    if ((kinds & k) == 0) continue;
    Slot& s = SlotOf(k);
    s.wanted = true;
    s.loadAt = _now + _settings.loadDelay;
  }
  ++_tickSeq;
  _wake.notify_all();
  return true;
}

bool AdsSdk::initialised() const {
  std::lock_guard<std::mutex> lk(_m);
  return _initialised;
}

bool AdsSdk::IsLoaded(uint32_t kind) const {
  std::lock_guard<std::mutex> lk(_m);
  return (kind == AdKind::Interstitial || kind == AdKind::RewardedVideo) && SlotOf(kind).loaded;
}

bool AdsSdk::Show(uint32_t kind) {
  std::lock_guard<std::mutex> lk(_m);
  if (kind != AdKind::Interstitial && kind != AdKind::RewardedVideo) return false;
  Slot& s = SlotOf(kind);
  if (!s.loaded || _overlay.showing) return false;
  // The advert is used up as soon as it is shown; EndShow schedules the next load.
  s.loaded = false;
  float seconds = _settings.instant               ? 0.f
                  : kind == AdKind::RewardedVideo ? _settings.rewardedSeconds
                                                  : _settings.interstitialSeconds;
  _overlay = AdOverlay{true, kind, seconds};
  // With the default 5 s, a rewarded video shown at 10 ends at 15, and Overlay reports 3 s left at
  // 12. In instant mode it ends at the current time, so the worker's next pass completes it.
  _showEndsAt = _now + seconds;
  _showStarted = false;
  _clicked = false;
  ++_tickSeq;
  _wake.notify_all();
  return true;
}

void AdsSdk::Click() {
  std::lock_guard<std::mutex> lk(_m);
  if (!_overlay.showing) return;
  _clicked = true;
  ++_tickSeq;
  _wake.notify_all();
}

AdOverlay AdsSdk::Overlay() const {
  std::lock_guard<std::mutex> lk(_m);
  AdOverlay o = _overlay;
  if (o.showing) o.secondsLeft = static_cast<float>(std::max(0.0, _showEndsAt - _now));
  return o;
}

void AdsSdk::Tick(double nowSeconds, bool online) {
  std::unique_lock<std::mutex> lk(_m);
  // The clock never runs backwards, even if a caller reports an earlier time.
  _now = std::max(_now, nowSeconds);
  _online = online;
  const uint64_t seq = ++_tickSeq;
  _wake.notify_all();
  // Stopping also ends the wait, as the worker will not raise _doneSeq again.
  auto caughtUp = [&] { return _doneSeq >= seq || _stop; };
  if (_settings.lockstep) {
    _caughtUp.wait(lk, caughtUp);
  } else {
    _caughtUp.wait_for(lk, kCatchUpWait, caughtUp);
  }
}

void AdsSdk::Post(AdNotice n) {
  std::lock_guard<std::mutex> lk(_noticeMutex);
  _notices.push_back(std::move(n));
}

std::vector<AdNotice> AdsSdk::TakeNotices() {
  std::lock_guard<std::mutex> lk(_noticeMutex);
  std::vector<AdNotice> out;
  out.swap(_notices);
  return out;
}

void AdsSdk::Run() {
  std::unique_lock<std::mutex> lk(_m);
  while (true) {
    _wake.wait(lk, [&] { return _stop || _doneSeq < _tickSeq; });
    if (_stop) break;
    // Several requests made before the worker wakes share one pass: if _doneSeq is 4 and _tickSeq
    // is 7, this pass handles the lot and sets _doneSeq to 7.
    const uint64_t seq = _tickSeq;
    std::vector<AdNotice> out;
    Simulate(out);
    // Queued before the frame waiting in Tick is released, so it finds them.
    for (AdNotice& n : out) Post(std::move(n));
    _doneSeq = seq;
    _caughtUp.notify_all();
  }
}

void AdsSdk::Simulate(std::vector<AdNotice>& out) {
  if (!_initialised) return;
  if (_overlay.showing) {
    const bool rewarded = _overlay.kind == AdKind::RewardedVideo;
    // Start and clicks are reported before the end is tested, so even an instant show sends Shown
    // ahead of Finished.
    if (!_showStarted) {
      _showStarted = true;
      if (rewarded) out.push_back(AdNotice::Of(AdNotice::Type::Shown));
    }
    if (_clicked) {
      _clicked = false;
      if (rewarded) out.push_back(AdNotice::Of(AdNotice::Type::Clicked));
    }
    if (_now >= _showEndsAt) EndShow(out);
  }
  for (uint32_t k : {AdKind::Interstitial, AdKind::RewardedVideo}) {
    Slot& s = SlotOf(k);
    // The kind on screen waits for its show to end, while the other kind goes on loading and
    // expiring.
    if (!s.wanted || (_overlay.showing && _overlay.kind == k)) continue;
    if (s.loaded) {
      if (_now >= s.expiresAt) {
        s.loaded = false;
        s.loadAt = _now + _settings.loadDelay;
        if (k == AdKind::RewardedVideo) out.push_back(AdNotice::Of(AdNotice::Type::Expired));
      }
      continue;
    }
    if (_now >= s.loadAt) LoadSlot(k, s, out);
  }
}

void AdsSdk::LoadSlot(uint32_t kind, Slot& s, std::vector<AdNotice>& out) {
  const bool rewarded = kind == AdKind::RewardedVideo;
  if (_online) {
    s.loaded = true;
    s.failReported = false;
    s.expiresAt = _now + _settings.expirySeconds;
    if (rewarded) out.push_back(AdNotice::Of(AdNotice::Type::Loaded, false));
    return;
  }
  // Offline: one failure report per outage, and a retry every loadDelay.
  if (rewarded && !s.failReported) out.push_back(AdNotice::Of(AdNotice::Type::FailedToLoad));
  // Stays set until a load succeeds, which keeps later retries in the same outage silent.
  s.failReported = true;
  // The half-second floor stops a zero loadDelay from retrying on each pass.
  s.loadAt = _now + std::max(0.5f, _settings.loadDelay);
}

void AdsSdk::EndShow(std::vector<AdNotice>& out) {
  const uint32_t kind = _overlay.kind;
  _overlay = AdOverlay{};
  SlotOf(kind).loadAt = _now + _settings.loadDelay;
  if (kind == AdKind::RewardedVideo) {
    AdNotice finished = AdNotice::Of(AdNotice::Type::Finished);
    finished.amount = _settings.rewardAmount;
    finished.rewardName = _settings.rewardName;
    // Finished goes out before Closed, so the reward reaches the listener before the closing
    // notice. Interstitials end without notices.
    out.push_back(std::move(finished));
    out.push_back(AdNotice::Of(AdNotice::Type::Closed, true));
  }
}

}  // namespace vigil
