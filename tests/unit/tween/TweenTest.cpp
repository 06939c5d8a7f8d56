/*
 * Runs tweens on a real engine in fixed 0.05 s frames and checks positions, callbacks and ids. The
 * fixture builds a fresh engine and one object, "Mover", for each of its tests, and time passes
 * only when Step is called. So a start position, a duration and a frame count give the expected
 * point exactly. The last test uses no fixture, to see what the calls do when no engine exists.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "support/TestEngine.h"

namespace vigil {
namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
  EXPECT_NEAR(a.z, b.z, kEps);
}

class TweenTest : public testing::Test {
 protected:
  test::TestEngine engine;
  // Declared after `engine` because members initialise in order and both this and `t` are taken
  // from it.
  GameObject* obj = engine.CreateObject("Mover");
  Transform& t = obj->transform();
  // Frames of 0.05 s real time: well under the 0.1 s clamp.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Frame(0.05f);
  }
};

TEST_F(TweenTest, EasedFractionAtHalfTime) {
  struct Case {
    Ease ease;
    float atHalf;
  };
  // OutQuad at half time is 1 - (1 - 0.5)^2 = 0.75.
  const Case cases[] = {{Ease::Linear, 0.5f}, {Ease::OutQuad, 0.75f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(Tween::Evaluate(c.ease, 0.5f), c.atHalf, kEps);
    EXPECT_NEAR(Tween::Evaluate(c.ease, 0), 0, kEps);
    EXPECT_NEAR(Tween::Evaluate(c.ease, 1), 1, kEps);
    EXPECT_NEAR(Tween::Evaluate(c.ease, 2), 1, kEps);  // clamped

    // The previous case left the object at the target. The expected target * fraction holds only
    // when the move starts from the origin.
    t.SetPosition({0, 0, 0});
    Tween::Move(t, {10, 20, -4}, 1.0f, c.ease);
    Step(10);  // 0.5 s of game time
    ExpectNear(t.position(), Vec3(10, 20, -4) * c.atHalf);
    Step(10);
    ExpectNear(t.position(), {10, 20, -4});
  }
}

TEST_F(TweenTest, CallbackRunsOnceAtTheEnd) {
  int calls = 0;
  Vec3 seen{0};
  TweenId id = Tween::Move(t, {1, 0, 0}, 0.2f, Ease::Linear, [&] {
    ++calls;
    seen = t.position();
  });
  EXPECT_TRUE(Tween::IsRunning(id));
  // 0.2 s is four frames, so three frames (0.15 s) must leave the callback unrun and the fourth
  // runs it.
  Step(3);
  EXPECT_EQ(calls, 0);
  Step(1);
  EXPECT_EQ(calls, 1);
  ExpectNear(seen, {1, 0, 0});  // the final position is set before the callback
  EXPECT_FALSE(Tween::IsRunning(id));
  Step(5);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, ZeroTimeScaleFreezes) {
  Tween::Move(t, {4, 0, 0}, 1.0f);
  Step(5);
  ExpectNear(t.position(), {1, 0, 0});
  engine.SetTimeScale(0);
  // A zero duration does not move the object inside the call; it lands on the next frame in which
  // game time advances.
  Tween::Move(engine.CreateObject("Instant")->transform(), {1, 1, 1}, 0);
  Step(40);
  ExpectNear(t.position(), {1, 0, 0});
  EXPECT_NEAR(engine.Find("Instant")->transform().position().x, 0, kEps);  // held too
  engine.SetTimeScale(2);
  Step(5);  // 0.5 s of game time
  // 0.25 s before the freeze plus 0.5 s after it is 0.75 of the way to 4.
  ExpectNear(t.position(), {3, 0, 0});
  ExpectNear(engine.Find("Instant")->transform().position(), {1, 1, 1});
}

TEST_F(TweenTest, DestroyedTargetIsDroppedSilently) {
  bool called = false;
  TweenId id = Tween::Move(t, {5, 0, 0}, 0.5f, Ease::OutQuad, [&] { called = true; });
  Step(2);
  engine.Destroy(obj);
  Log::ClearRing();
  // One second, well past the 0.5 s duration, so a surviving tween would have fired its callback
  // by now.
  Step(20);
  EXPECT_FALSE(called);
  EXPECT_FALSE(Tween::IsRunning(id));
  EXPECT_EQ(engine.GetSystem<TweenSystem>()->count(), 0u);
  EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(TweenTest, KillStopsWhereItIsAndANewMoveReplacesTheOld) {
  int firstCalls = 0, secondCalls = 0;
  TweenId first = Tween::Move(t, {10, 0, 0}, 1.0f, Ease::Linear, [&] { ++firstCalls; });
  // Two frames bring x to 1, which is also the second move's target. Were the first still running,
  // four more frames would carry x to 3.
  Step(2);
  TweenId second = Tween::Move(t, {1, 0, 0}, 0.1f, Ease::Linear, [&] { ++secondCalls; });
  EXPECT_FALSE(Tween::IsRunning(first));
  Step(4);
  EXPECT_EQ(firstCalls, 0);
  EXPECT_EQ(secondCalls, 1);
  ExpectNear(t.position(), {1, 0, 0});

  TweenId third = Tween::Move(t, {3, 0, 0}, 1.0f);
  Step(10);
  Tween::Kill(third);
  Tween::Kill(third);  // twice, and unknown ids, do nothing
  Tween::Kill(12345);
  Step(10);
  // Halfway from 1 to 3: a kill neither finishes the move nor returns to the start.
  ExpectNear(t.position(), {2, 0, 0});
  EXPECT_NE(second, third);
}

TEST_F(TweenTest, LocalMoveFollowsTheParent) {
  GameObject* parent = engine.CreateObject("Parent");
  parent->transform().SetPosition({100, 0, 0});
  t.SetParent(&parent->transform(), false);
  t.SetLocalPosition({0, 0, 0});
  Tween::MoveLocal(t, {0, 2, 0}, 0.5f);
  Step(5);
  ExpectNear(t.localPosition(), {0, 1, 0});
  ExpectNear(t.position(), {100, 1, 0});
  Step(10);
  ExpectNear(t.position(), {100, 2, 0});
}

TEST_F(TweenTest, CallbackMayChainAnotherTween) {
  int legs = 0;
  Tween::Move(t, {1, 0, 0}, 0.1f, Ease::Linear, [&] {
    ++legs;
    // Started from inside a callback, so the system takes on a new tween for the same target while
    // it is finishing the old one.
    Tween::Move(t, {1, 1, 0}, 0.1f, Ease::Linear, [&] { ++legs; });
  });
  Step(10);
  EXPECT_EQ(legs, 2);
  ExpectNear(t.position(), {1, 1, 0});
}

TEST_F(TweenTest, BadArgumentsAreLogged) {
  Log::ClearRing();
  EXPECT_EQ(Tween::Move(t, {NAN, 0, 0}, 1), 0u);
  EXPECT_TRUE(Log::Contains("target is not a finite position"));
  // Unlike the NaN target, a negative duration is logged but still carried out: one frame puts the
  // object on its target.
  TweenId id = Tween::Move(t, {1, 0, 0}, -3);
  EXPECT_TRUE(Log::Contains("is not a time"));
  Step();
  EXPECT_FALSE(Tween::IsRunning(id));
  ExpectNear(t.position(), {1, 0, 0});
}

TEST(TweenWithoutEngine, CallsAreRefusedAndLogged) {
  GameObject loose("Loose");
  Log::ClearRing();
  EXPECT_EQ(Tween::Move(loose.transform(), {1, 0, 0}, 1), 0u);
  EXPECT_TRUE(Log::Contains("Tween::Move without an engine"));
  EXPECT_FALSE(Tween::IsRunning(1));
  Tween::Kill(1);
}

}  // namespace
}  // namespace vigil
