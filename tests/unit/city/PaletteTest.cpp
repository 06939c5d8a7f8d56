/*
 * Checks the sixteen stored colour pairs and the random pick among them. A pick returns colours
 * and no index, so its position is found again by comparing colours. The random test records a run
 * of real picks, then seeds the generator with the same number and replays the run through a small
 * model of the rule; the two agree only if both draw equally often and in the same order. The
 * generator and the list of handed-out pairs are shared state, so each test begins by seeding the
 * one and clearing the other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/city/Palette.h"
#include "platform/core/Random.h"

namespace vigil {
namespace {

// Returns the first position where both colours match, or -1 for a pair that is not stored. It is
// unambiguous only while no two pairs are equal, which the first test checks.
int PositionOf(const ReflectColor& c) {
  for (int i = 0; i < Palette::Count(); ++i) {
    const ReflectColor p = Palette::GetColorByIndex(i);
    if (p.MainColor() == c.MainColor() && p.ReflectionColor() == c.ReflectionColor()) return i;
  }
  return -1;
}

Color Rgb(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); }

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::Seed(20240611);
    Palette::ClearRandomColorsList();
  }
};

TEST_F(PaletteTest, PairsAreTheStoredColoursAndOutOfRangeGivesTheFirst) {
  struct Case {
    int index;
    Color main, reflection;
  };
  const Case cases[] = {
      {0, Rgb(99, 99, 99), Rgb(69, 69, 69)},     {3, Rgb(24, 56, 0), Rgb(255, 255, 255)},
      {4, Rgb(44, 163, 163), Rgb(75, 31, 31)},   {7, Rgb(255, 0, 0), Rgb(109, 84, 87)},
      {15, Rgb(109, 25, 0), Rgb(118, 118, 118)}, {16, Rgb(99, 99, 99), Rgb(69, 69, 69)},
      {-1, Rgb(99, 99, 99), Rgb(69, 69, 69)},    {1000, Rgb(99, 99, 99), Rgb(69, 69, 69)},
  };
  for (const Case& c : cases) {
    const ReflectColor pair = Palette::GetColorByIndex(c.index);
    EXPECT_EQ(pair.MainColor(), c.main) << c.index;
    EXPECT_EQ(pair.ReflectionColor(), c.reflection) << c.index;
  }
  ASSERT_EQ(Palette::Count(), 16);
  std::set<int> distinct;
  // If two pairs were equal, both would be found at the earlier position and the set would come
  // out smaller than 16.
  for (int i = 0; i < 16; ++i) distinct.insert(PositionOf(Palette::GetColorByIndex(i)));
  EXPECT_EQ(distinct.size(), 16u) << "every pair is told apart by its colours";
}

// The pick as it is meant to work: up to 20 draws for a position not handed out, else one more
// draw that is not remembered.
int ModelPick(std::vector<int>& handedOut) {
  for (int i = 0; i < 20; ++i) {
    const int r = Random::Range(0, 16);
    if (std::find(handedOut.begin(), handedOut.end(), r) == handedOut.end()) {
      handedOut.push_back(r);
      return r;
    }
  }
  // Once all sixteen are handed out, a pick uses 21 draws: twenty that hit taken positions and
  // this one. Leaving any out would shift every later pick in the comparison.
  return Random::Range(0, 16);
}

TEST_F(PaletteTest, RandomPicksFollowTheDrawRuleAcrossExhaustionAndClearing) {
  std::vector<int> picks;
  for (int i = 0; i < 60; ++i) picks.push_back(PositionOf(Palette::GetRandomReflectColor()));
  Palette::ClearRandomColorsList();
  for (int i = 0; i < 10; ++i) picks.push_back(PositionOf(Palette::GetRandomReflectColor()));

  Random::Seed(20240611);
  std::vector<int> handedOut, expected;
  for (int i = 0; i < 60; ++i) expected.push_back(ModelPick(handedOut));
  // Clearing empties the list but does not rewind the generator, so the model goes on drawing from
  // where it is.
  handedOut.clear();
  for (int i = 0; i < 10; ++i) expected.push_back(ModelPick(handedOut));
  EXPECT_EQ(picks, expected);

  // The first cars of a run, and the first after clearing, all differ.
  EXPECT_EQ(std::set<int>(picks.begin(), picks.begin() + 8).size(), 8u);
  // At most nine of sixteen are taken before the tenth pick, so twenty failed draws in a row,
  // which would allow a repeat, have a chance of about 1 in 100,000.
  EXPECT_EQ(std::set<int>(picks.begin() + 60, picks.end()).size(), 10u);
  // Once everything is handed out the picks go on, repeats allowed.
  EXPECT_EQ(std::set<int>(picks.begin(), picks.begin() + 60).size(), 16u);
}

}  // namespace
}  // namespace vigil
