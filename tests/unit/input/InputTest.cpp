/*
 * Checks the static input state that a frame loop feeds and game code reads. BeginFrame opens a
 * frame by clearing the down and up edges and the look movement, while held keys and axis values
 * carry over. Events set after it belong to that frame, so the order of BeginFrame and the setters
 * decides what each test reads. The last tests cover the mapping between keys and their names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input/Input.h"

namespace vigil {
namespace {

class InputTest : public testing::Test {
 protected:
  // The state is global to the process, so it is reset on both sides of a test: neither leftovers
  // from before nor keys held here can leak.
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  struct Seen {
    bool down, held, up;
    // The defaulted comparison lets one EXPECT_EQ check all three answers for a key at once.
    bool operator==(const Seen&) const = default;
  };
  static Seen Read(Key k) { return {Input::GetKeyDown(k), Input::GetKey(k), Input::GetKeyUp(k)}; }
};

TEST_F(InputTest, HeldKeyGoesDownOnceAndUpOnce) {
  Input::BeginFrame();
  Input::SetKey(Key::Space, true);
  EXPECT_EQ(Read(Key::Space), (Seen{true, true, false}));
  Input::BeginFrame();
  // Setting a key that is already held makes no new down edge, so down reads false here while held
  // stays true.
  Input::SetKey(Key::Space, true);  // key repeat
  EXPECT_EQ(Read(Key::Space), (Seen{false, true, false}));
  Input::BeginFrame();
  Input::SetKey(Key::Space, false);
  EXPECT_EQ(Read(Key::Space), (Seen{false, false, true}));
  Input::BeginFrame();
  EXPECT_EQ(Read(Key::Space), (Seen{false, false, false}));
  EXPECT_EQ(Read(Key::V), (Seen{false, false, false}));
}

TEST_F(InputTest, TapWithinOneFrameStillReadsDown) {
  Input::BeginFrame();
  Input::SetKey(Key::E, true);
  Input::SetKey(Key::E, false);
  // Both edges are kept until the next BeginFrame although the key is already up, so game code
  // that polls once a frame does not miss a quick tap.
  EXPECT_EQ(Read(Key::E), (Seen{true, false, true}));
}

TEST_F(InputTest, PressKeyOnceLastsOneFrame) {
  Input::BeginFrame();
  Input::PressKeyOnce(Key::Escape);
  EXPECT_EQ(Read(Key::Escape), (Seen{true, true, false}));
  // The scripted press is let go by BeginFrame itself, which is why the up edge shows in this
  // frame without a SetKey call.
  Input::BeginFrame();
  EXPECT_EQ(Read(Key::Escape), (Seen{false, false, true}));
  Input::BeginFrame();
  EXPECT_EQ(Read(Key::Escape), (Seen{false, false, false}));

  // A key the player holds is not pressed again, nor released, by a script.
  Input::SetKey(Key::V, true);
  // Ends the frame of the real press, so a down edge seen later could only come from the script.
  Input::BeginFrame();
  Input::PressKeyOnce(Key::V);
  Input::BeginFrame();
  EXPECT_EQ(Read(Key::V), (Seen{false, true, false}));
}

TEST_F(InputTest, AxesSumOverSourcesAndClamp) {
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  Input::SetAxes(Input::AxisSource::Keyboard, 1, -1);
  Input::SetAxes(Input::AxisSource::Joystick, 0.5f, -0.25f);
  // 1 + 0.5 = 1.5 is cut to 1, and below -1 - 0.25 = -1.25 is cut to -1.
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1);
  // Replaces the keyboard's share alone; the joystick's 0.5 and -0.25 still count. With the
  // gamepad the sums are 0.5 - 0.75 = -0.25 and -0.25 + 0.5 = 0.25.
  Input::SetAxes(Input::AxisSource::Keyboard, 0, 0);
  Input::SetAxes(Input::AxisSource::Gamepad, -0.75f, 0.5f);
  Input::BeginFrame();  // axes are states, not frame events
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.25f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.25f);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
  EXPECT_EQ(Input::GetAxis("horizontal"), 0);  // axis names are exact

  // A non-finite value must not reach the sum, as one NaN would spoil the axis for all sources.
  Input::SetAxes(Input::AxisSource::Script, std::nanf(""), INFINITY);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.25f);
}

TEST_F(InputTest, LookAccumulatesWithinAFrame) {
  Input::AddLook({2, -1});
  Input::AddLook({3, 0.5f});
  EXPECT_EQ(Input::LookDelta(), Vec2(5, -0.5f));
  Input::BeginFrame();
  EXPECT_EQ(Input::LookDelta(), Vec2(0, 0));
}

TEST_F(InputTest, LookIsBoundedPerFrame) {
  const float m = Input::MaxLookPerFrame;
  Input::AddLook({1e38f, -std::numeric_limits<float>::max()});
  // Both components are limited separately, each keeping its sign.
  EXPECT_EQ(Input::LookDelta(), Vec2(m, -m));
  Input::AddLook({1e38f, 0});  // piling more on stays at the bound
  Input::AddLook({-10, 10});   // and turning back counts from it
  // The bound applies after each addition, so turning back by 10 gives m - 10 at once instead of
  // first working off the excess.
  EXPECT_EQ(Input::LookDelta(), Vec2(m - 10, 10 - m));
  Input::BeginFrame();
  // Only the infinite component is dropped; the 5 beside it still counts.
  Input::AddLook({INFINITY, 5});
  EXPECT_EQ(Input::LookDelta(), Vec2(0, 5));
}

TEST_F(InputTest, ResetReleasesEverything) {
  Input::SetKey(Key::W, true);
  Input::SetAxes(Input::AxisSource::Gamepad, 1, 1);
  Input::AddLook({1, 1});
  Input::Reset();
  EXPECT_EQ(Read(Key::W), (Seen{false, false, false}));
  EXPECT_EQ(Input::GetAxis("Vertical"), 0);
  EXPECT_EQ(Input::LookDelta(), Vec2(0, 0));
}

TEST(InputKeyNames, NamesAreCaseInsensitive) {
  struct Case {
    const char* name;
    Key key;
  };
  const Case cases[] = {{"Escape", Key::Escape}, {"escape", Key::Escape}, {"ESC", Key::Escape},
                        {"Space", Key::Space},   {"v", Key::V},           {"F11", Key::F11},
                        {"f3", Key::F3},         {"Enter", Key::Return},  {"shift", Key::Shift},
                        {"LEFT", Key::Left}};
  for (const Case& c : cases) {
    Key k = Key::Count;
    EXPECT_TRUE(Input::KeyFromName(c.name, k)) << c.name;
    EXPECT_EQ(k, c.key) << c.name;
  }
  for (const char* bad : {"", "Spacebar", "F1", " V", "Escape "}) {
    // Count serves as a marker: a refused name must leave the output as it was. The list also
    // shows that spaces are not trimmed.
    Key k = Key::Count;
    EXPECT_FALSE(Input::KeyFromName(bad, k)) << '"' << bad << '"';
    EXPECT_EQ(k, Key::Count);
  }
}

TEST(InputKeyNames, EveryKeyHasANameThatReadsBack) {
  // Relies on the keys being numbered from 0 without gaps up to Count, so a key added without a
  // name fails here.
  for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
    Key key = static_cast<Key>(i);
    Key back = Key::Count;
    ASSERT_TRUE(Input::KeyFromName(Input::KeyName(key), back)) << i;
    EXPECT_EQ(back, key);
  }
  EXPECT_STREQ(Input::KeyName(Key::Escape), "Escape");
}

}  // namespace
}  // namespace vigil
