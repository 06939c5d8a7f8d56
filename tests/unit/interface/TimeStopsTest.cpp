// The one owner of the time scale: overlapping reasons for stopping time, in the orders a player
// can bring them about, give the scale and the sound hub's pause notices; a scene start keeps
// only the advert, which lies over whatever scene is under it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/audio/SoundManager.h"
#include "game/interface/TimeStops.h"
#include "support/SceneFixture.h"

namespace vigil::test {
namespace {

using R = TimeStops::Reason;

// Counts what the hub sends. The hub is handed this object's address, so a test clears the counts
// by assigning to the same object and stays subscribed.
struct Notices {
  int pauses = 0, resumes = 0;
  void OnPause() { ++pauses; }
  void OnResume() { ++resumes; }
};

class TimeStopsTest : public SceneFixture {
 protected:
  void SetUp() override {
    Load(R"({"name":"Hub","components":[{"type":"SoundManager"}]})");
    engine.Frame(0.02f);
    SoundManager::Instance->AudioPause.Subscribe(&notices, &Notices::OnPause);
    SoundManager::Instance->AudioResume.Subscribe(&notices, &Notices::OnResume);
  }
  // Reasons are released before the listeners go, so a test that stopped halfway leaves nothing
  // set. The loop relies on reasons being numbered from 0 without gaps. Unsubscribing must happen
  // here, because notices is destroyed before the members of the base fixture.
  void TearDown() override {
    for (int i = 0; i < TimeStops::ReasonCount; ++i) TimeStops::Set(static_cast<R>(i), false);
    SoundManager::Instance->AudioPause.Unsubscribe(&notices, &Notices::OnPause);
    SoundManager::Instance->AudioResume.Unsubscribe(&notices, &Notices::OnResume);
  }
  Notices notices;
};

// A reason is either set or not, with no count kept: set twice, it goes with one release ("001"),
// and a second release changes nothing ("011"). Time and sound are held separately, so EndPanel
// with Background stops the scale yet expects 0 pauses and 0 resumes.
TEST_F(TimeStopsTest, OverlappingReasonsHoldTimeUntilTheLastGoes) {
  struct Case {
    const char* what;
    std::vector<std::pair<R, bool>> steps;
    const char* scales;  // the scale after each step
    int pauses, resumes;
  };
  const Case cases[] = {
      {"a window over the pause panel, closed first",
       {{R::PausePanel, true}, {R::Window, true}, {R::Window, false}, {R::PausePanel, false}},
       "0001",
       1,
       1},
      {"the pause panel over a window, closed first",
       {{R::Window, true}, {R::PausePanel, true}, {R::PausePanel, false}, {R::Window, false}},
       "0001",
       1,
       1},
      {"an advert over a dialog outlasting it (the advert holds no sound)",
       {{R::Dialog, true}, {R::Advert, true}, {R::Dialog, false}, {R::Advert, false}},
       "0001",
       1,
       1},
      {"the app in the background over an end panel",
       {{R::EndPanel, true}, {R::Background, true}, {R::Background, false}, {R::EndPanel, false}},
       "0001",
       0,
       0},
      {"a reason taken back twice",
       {{R::Window, true}, {R::Window, false}, {R::Window, false}},
       "011",
       1,
       1},
      {"a reason set twice",
       {{R::PausePanel, true}, {R::PausePanel, true}, {R::PausePanel, false}},
       "001",
       1,
       1},
      {"a window and a dialog and the pause at once, taken back in turn",
       {{R::Window, true},
        {R::Dialog, true},
        {R::PausePanel, true},
        {R::Dialog, false},
        {R::Window, false},
        {R::PausePanel, false}},
       "000001",
       1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notices = {};
    std::string scales;
    for (const auto& [reason, stopped] : c.steps) {
      TimeStops::Set(reason, stopped);
      scales += engine.timeScale() == 0 ? '0' : '1';
    }
    EXPECT_EQ(scales, c.scales);
    // Read after the last step only, so the table fixes how many notices came but not at which
    // step.
    EXPECT_EQ(notices.pauses, c.pauses);
    EXPECT_EQ(notices.resumes, c.resumes);
    // The next case starts from this state; a reason left over would turn its first '1' into '0'.
    EXPECT_FALSE(TimeStops::Stopped());
  }
}

TEST_F(TimeStopsTest, ASceneStartKeepsOnlyTheAdvert) {
  for (R r : {R::PausePanel, R::Window, R::Dialog, R::EndPanel, R::Advert, R::Background})
    TimeStops::Set(r, true);
  // The order is a fixed one, not that of setting: EndPanel was set before Advert but is listed
  // after it.
  EXPECT_EQ(TimeStops::Describe(), "PausePanel Window Dialog Advert EndPanel Background");
  // The scale now disagrees with the reasons still set, so ClearSceneReasons has to write 0 again
  // for the advert and not merely drop the others.
  engine.SetTimeScale(1);  // what a scene load does
  TimeStops::ClearSceneReasons();
  EXPECT_EQ(TimeStops::Describe(), "Advert");
  EXPECT_EQ(engine.timeScale(), 0) << "the advert still covers the new scene";
  EXPECT_EQ(notices.resumes, 1) << "the pause's hold on the sound went with its scene";
  TimeStops::Set(R::Advert, false);
  EXPECT_EQ(engine.timeScale(), 1);
}

TEST(TimeStops, ANewEngineStartsWithNoReasons) {
  // A hero who died with no HUD to show it leaves his reason with his engine, not the next.
  {
    // The inner scope ends this engine before the next is built.
    TestEngine first;
    TimeStops::Set(R::EndPanel, true);
    EXPECT_EQ(first.timeScale(), 0);
  }
  TestEngine next;
  EXPECT_FALSE(TimeStops::Stopped());
  // One set and release brings the scale back to 1 only if no other reason is held; a surviving
  // EndPanel would keep it at 0.
  TimeStops::Set(R::Window, true);
  TimeStops::Set(R::Window, false);
  EXPECT_EQ(next.timeScale(), 1);
}

}  // namespace
}  // namespace vigil::test
