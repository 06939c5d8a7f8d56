#pragma once
// The simulated advertising SDK. It runs on its own thread like a vendor's SDK: adverts of the
// requested kinds "load" loadDelay seconds after initialisation while the device is online,
// showing one covers the screen for a countdown, then it reports and loads the next one; a
// loaded advert expires after a while. Its notices are queued from its thread; the owner
// (AdsSystem) drains them on the main thread.
//
// Clock: the SDK's time is the app's real time as the owner reports it in Tick (seconds,
// frames counted as 1/60 s when headless), so adverts load and count down while game time is
// stopped, and headless runs are reproducible.
//
// Thread safety: every public operation may be called from any thread; the owner calls them
// from the main thread, except Post, which is how the SDK's thread sends notices.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vigil {

// Ad kinds, combinable as a mask for Initialise.
struct AdKind {
  static constexpr uint32_t Interstitial = 1u;
  static constexpr uint32_t RewardedVideo = 2u;
};

struct AdNotice {
  enum class Type { Loaded, FailedToLoad, Shown, Finished, Closed, Expired, Clicked };
  Type type = Type::Loaded;
  bool flag = false;       // Loaded: precache; Closed: finished
  double amount = 0;       // Finished
  std::string rewardName;  // Finished

  static AdNotice Of(Type t, bool flag = false) {
    AdNotice n;
    n.type = t;
    n.flag = flag;
    return n;
  }
};

// What the screen shows while an advert plays (the UI draws the "Advertisement" panel).
struct AdOverlay {
  bool showing = false;
  uint32_t kind = 0;      // AdKind of the advert on screen
  float secondsLeft = 0;  // countdown, seconds of real time
};

class AdsSdk {
 public:
  struct Settings {
    float loadDelay = 3;            // seconds from initialisation (or the last show) to loaded
    float rewardedSeconds = 5;      // countdown of a rewarded video
    float interstitialSeconds = 3;  // countdown of an interstitial
    float expirySeconds = 3600;     // a loaded advert expires after this long unseen
    double rewardAmount = 1;
    std::string rewardName = "reward";
    bool instant = false;  // headless: a shown advert completes at once
    // Headless: Tick always waits for the SDK thread, however long it is starved, so notices
    // land on the same frame in every run with the same input.
    bool lockstep = false;
  };

  explicit AdsSdk(Settings s);
  ~AdsSdk();  // stops and joins the SDK thread
  AdsSdk(const AdsSdk&) = delete;
  AdsSdk& operator=(const AdsSdk&) = delete;

  // Starts loading the kinds in `kinds` (an AdKind mask). False (nothing starts) for an empty
  // key or a second call.
  bool Initialise(const std::string& appKey, uint32_t kinds);
  bool initialised() const;
  bool IsLoaded(uint32_t kind) const;
  // Shows a loaded advert of `kind`; false when none is loaded or one is already on screen.
  bool Show(uint32_t kind);
  // A tap on the advert on screen (counted as a click of a rewarded video).
  void Click();
  AdOverlay Overlay() const;

  // The owner's clock and the device's reachability; wakes the SDK thread and waits (a few
  // milliseconds at most; without limit in lockstep) until it has caught up, so this frame's
  // notices are queued.
  void Tick(double nowSeconds, bool online);
  // Queues a notice for the main thread. Called by the SDK's thread.
  void Post(AdNotice n);
  // Takes every queued notice, oldest first.
  std::vector<AdNotice> TakeNotices();

 private:
  struct Slot {
    bool wanted = false;
    bool loaded = false;
    bool failReported = false;
    double loadAt = 0;
    double expiresAt = 0;
  };
  void Run();
  void Simulate(std::vector<AdNotice>& out);  // under _m
  void LoadSlot(uint32_t kind, Slot& s, std::vector<AdNotice>& out);
  void EndShow(std::vector<AdNotice>& out);
  Slot& SlotOf(uint32_t kind) { return kind == AdKind::Interstitial ? _interstitial : _rewarded; }
  const Slot& SlotOf(uint32_t kind) const {
    return kind == AdKind::Interstitial ? _interstitial : _rewarded;
  }

  const Settings _settings;
  mutable std::mutex _m;
  std::condition_variable _wake, _caughtUp;
  uint64_t _tickSeq = 0, _doneSeq = 0;
  bool _stop = false;
  bool _initialised = false;
  bool _online = false;
  double _now = 0;
  Slot _interstitial, _rewarded;
  AdOverlay _overlay;
  double _showEndsAt = 0;
  bool _showStarted = false;
  bool _clicked = false;
  std::mutex _noticeMutex;
  std::vector<AdNotice> _notices;
  std::thread _thread;  // last: starts after every member above exists
};

}  // namespace vigil
