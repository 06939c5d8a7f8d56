/*
 * Drives a test engine frame by frame and checks what hangs on its clock: fixed steps, calls
 * delayed by name, coroutines, and events between components. Ticker and Listener record each
 * callback, so a test advances time with Frame and then compares counts or lists. Expected numbers
 * come from frame length times time scale, with fixed steps 0.02 s apart.
 */
#include <gtest/gtest.h>

#include "CoreTestTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

struct Ticker : Component {
  int fixed = 0;
  int calls = 0;
  std::vector<double> wakes;
  void FixedUpdate() override { ++fixed; }
  void Tick() { ++calls; }
  // Never finishes by itself, so it runs until something stops it; the tests count its wakes.
  Routine Waiter(float s) {
    while (true) {
      co_await WaitForSeconds(s);
      wakes.push_back(Time::time());
    }
  }
  Routine Steps(std::vector<std::string>* log) {
    log->push_back("start");
    co_await NextFrame();
    log->push_back("next");
    co_await EndOfFrame();
    log->push_back("eof");
  }
  // Invoke finds a method by name, so Tick must be registered under the string the tests pass.
  static void Reflect(ClassBuilder& b) { b.Method("Tick", &Ticker::Tick); }
};

class TimeFixture : public ::testing::Test {
 protected:
  void SetUp() override { TypeRegistry::Register<Ticker>("Ticker"); }
  TestEngine engine;
  Ticker* Make() { return engine.CreateObject("T")->AddComponent<Ticker>(); }
};

TEST_F(TimeFixture, FixedStepsFollowGameTimeAndStopAtScaleZero) {
  Ticker* t = Make();
  for (int i = 0; i < 10; ++i) engine.Frame(0.05f);  // 0.5 s -> 25 fixed steps
  EXPECT_EQ(t->fixed, 25);
  engine.SetTimeScale(0);
  for (int i = 0; i < 10; ++i) engine.Frame(0.05f);
  EXPECT_EQ(t->fixed, 25);
  EXPECT_FLOAT_EQ(engine.deltaTime(), 0.f);
  engine.SetTimeScale(0.5f);
  for (int i = 0; i < 4; ++i) engine.Frame(0.05f);  // 0.1 s of game time
  // 0.1 s at 0.02 s a step adds 5 to the 25 counted before.
  EXPECT_EQ(t->fixed, 30);
}

TEST_F(TimeFixture, LongFramesAreClamped) {
  Ticker* t = Make();
  engine.Frame(3.0f);
  // The 3 s frame counts as 0.1 s, which gives 5 fixed steps instead of 150.
  EXPECT_NEAR(engine.time(), 0.1, 1e-6);
  EXPECT_EQ(t->fixed, 5);
}

TEST_F(TimeFixture, DelayedCallsRunOnGameTimeAndUnknownNamesAreLogged) {
  Ticker* t = Make();
  t->Invoke("Tick", 0.1f);
  engine.SetTimeScale(0);
  for (int i = 0; i < 30; ++i) engine.Frame(0.02f);
  EXPECT_EQ(t->calls, 0);
  engine.SetTimeScale(1);
  // The delay only now starts to run down: four frames reach 0.08 s, the fifth reaches 0.1 s.
  for (int i = 0; i < 4; ++i) engine.Frame(0.02f);
  EXPECT_EQ(t->calls, 0);
  engine.Frame(0.02f);
  EXPECT_EQ(t->calls, 1);
  Log::ClearRing();
  t->Invoke("NoSuchThing", 0.f);
  EXPECT_TRUE(Log::Contains("NoSuchThing"));
  t->Invoke("Tick", 0.05f);
  t->CancelInvoke("Tick");
  for (int i = 0; i < 5; ++i) engine.Frame(0.02f);
  EXPECT_EQ(t->calls, 1);
}

TEST_F(TimeFixture, DelayedCallIsDroppedWhenComponentIsDestroyed) {
  Ticker* t = Make();
  t->Invoke("Tick", 0.05f);
  // The call would fall due in the third frame, at 0.06 s, so five frames run past it. t must not
  // be used from here on.
  engine.Destroy(&t->gameObject());
  for (int i = 0; i < 5; ++i) engine.Frame(0.02f);  // must not call into freed memory
  SUCCEED();
}

TEST_F(TimeFixture, RoutineWaitsOnGameTimeAndStopsWhenDeactivated) {
  Ticker* t = Make();
  t->StartRoutine(t->Waiter(0.1f));
  for (int i = 0; i < 25; ++i) engine.Frame(0.02f);  // 0.5 s
  EXPECT_EQ(t->wakes.size(), 5u);
  engine.SetTimeScale(0);
  for (int i = 0; i < 25; ++i) engine.Frame(0.02f);
  EXPECT_EQ(t->wakes.size(), 5u);
  engine.SetTimeScale(1);
  t->gameObject().SetActive(false);
  EXPECT_EQ(engine.routineCount(), 0);
  t->gameObject().SetActive(true);
  for (int i = 0; i < 25; ++i) engine.Frame(0.02f);
  EXPECT_EQ(t->wakes.size(), 5u);  // a stopped routine does not come back
}

TEST_F(TimeFixture, NextFrameAndEndOfFrame) {
  Ticker* t = Make();
  std::vector<std::string> log;
  t->StartRoutine(t->Steps(&log));
  // StartRoutine runs the body up to its first co_await before returning, so no frame is needed
  // for "start".
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  engine.Frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "next", "eof"}));
  EXPECT_EQ(engine.routineCount(), 0);
}

TEST_F(TimeFixture, RoutineOnInactiveObjectIsRefused) {
  Ticker* t = Make();
  t->gameObject().SetActive(false);
  Log::ClearRing();
  EXPECT_EQ(t->StartRoutine(t->Waiter(1)), 0u);
  EXPECT_TRUE(Log::Contains("inactive"));
}

struct Listener : Component {
  std::vector<int> got;
  Event<int>* ev = nullptr;
  void On(int v) { got.push_back(v); }
  // Changes the subscriber list while a raise is going through it; the factor 10 tells its entries
  // from those of On. ev must be set first.
  void OnAndUnsubscribe(int v) {
    got.push_back(v * 10);
    ev->Unsubscribe(this, &Listener::OnAndUnsubscribe);
    ev->Subscribe(this, &Listener::On);
  }
};

TEST_F(TimeFixture, EventsRaiseSnapshotsAndUnsubscribeTheLastMatch) {
  Event<int> ev;
  auto* a = engine.CreateObject("A")->AddComponent<Listener>();
  auto* b = engine.CreateObject("B")->AddComponent<Listener>();
  a->ev = &ev;
  ev.Subscribe(a, &Listener::On);
  ev.Subscribe(b, &Listener::On);
  ev.Subscribe(a, &Listener::On);
  ev.Unsubscribe(a, &Listener::On);  // removes the third entry, not the first
  ev.Unsubscribe(b, &Listener::OnAndUnsubscribe);  // absent: nothing happens
  ev.Raise(1);
  EXPECT_EQ(a->got, std::vector<int>{1});
  EXPECT_EQ(b->got, std::vector<int>{1});
  ev.Subscribe(a, &Listener::OnAndUnsubscribe);
  ev.Raise(2);  // the subscription added during the raise is not called in this raise
  EXPECT_EQ(a->got, (std::vector<int>{1, 2, 20}));
  ev.Raise(3);
  // a now has On twice, once from the start and once from the swap during Raise(2), so 3 arrives
  // twice.
  EXPECT_EQ(a->got, (std::vector<int>{1, 2, 20, 3, 3}));
  engine.Destroy(&b->gameObject());
  engine.Frame(0.02f);
  ev.Raise(4);  // a destroyed subscriber is skipped, not called
  // The destroyed subscriber's entry still counts: two for a, one for b.
  EXPECT_EQ(ev.count(), 3u);
}

}  // namespace
}  // namespace vigil::test
