// Agents on a generated street block: walking a loop, keeping to their areas, stopping and
// resuming, and what agents off the mesh or disabled do with a destination.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "unit/nav/StreetBlock.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

class NavMeshAgentTest : public ::testing::Test {
 protected:
  void Load(const std::string& objects) {
    ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[)" + objects + "]}", "block"));
  }
  NavMeshAgent& AgentOf(const char* name) { return *engine.Find(name)->GetComponent<NavMeshAgent>(); }
  Vec3 Pos(const char* name) { return engine.Find(name)->transform().position(); }
  // Frames until the agent has arrived by the usual rule, or `maxSeconds`; false on time out.
  bool WalkTo(NavMeshAgent& a, Vec3 target, float maxSeconds) {
    if (!a.SetDestination(target)) return false;
    for (int i = 0; i < static_cast<int>(maxSeconds / 0.02f); ++i) {
      engine.Frame(0.02f);
      if (!a.pathPending() && a.remainingDistance() <= a.stoppingDistance() &&
          (!a.hasPath() || glm::dot(a.velocity(), a.velocity()) < 0.01f)) {
        return true;
      }
    }
    return false;
  }

  TestEngine engine;
};

TEST_F(NavMeshAgentTest, WalkerLoopsThreeWaypointsAndStopsWithinStoppingDistance) {
  Load(StreetBlock() + "," + Agent("Walker", {7.5f, 0.15f, -7.5f}, R"(,"areaMask":24,"stoppingDistance":1.2,"speed":4)"));
  NavMeshAgent& a = AgentOf("Walker");
  ASSERT_TRUE(a.isOnNavMesh());
  const Vec3 loop[] = {{7.5f, 0.15f, 7.5f}, {-7.5f, 0.15f, 7.5f}, {7.5f, 0.15f, -7.5f}};
  for (int lap = 0; lap < 2; ++lap) {
    for (const Vec3& p : loop) {
      SCOPED_TRACE(lap);
      ASSERT_TRUE(WalkTo(a, p, 20));
      float d = glm::distance(Vec3(Pos("Walker").x, 0, Pos("Walker").z), Vec3(p.x, 0, p.z));
      EXPECT_LE(d, 1.2f + 0.15f);
      EXPECT_GT(d, 0.6f);  // it stopped short instead of walking onto the point
      EXPECT_EQ(a.currentArea(), NavArea::Sidewalk);
    }
  }
}

// The enemies' question before a punch: the path done, the target and the path's end both in
// reach, and the agent (if it has a path) nearly still.
TEST_F(NavMeshAgentTest, HasArrivedWantsThePathDoneAndTheTargetAndPathEndInReach) {
  Load(StreetBlock() + "," + Agent("Walker", {7.5f, 0.15f, -7.5f}, R"(,"areaMask":24,"stoppingDistance":1.2,"speed":4)") +
       "," + Agent("Parked", {-7.5f, 0.15f, -7.5f}, R"(,"areaMask":24,"stoppingDistance":1.2,"enabled":false)"));
  NavMeshAgent& a = AgentOf("Walker");
  const Vec3 target{7.5f, 0.15f, 7.5f};
  ASSERT_TRUE(a.SetDestination(target));
  ASSERT_TRUE(a.pathPending());
  EXPECT_FALSE(a.HasArrived(0)) << "the path is still being computed";
  bool sawUnderway = false, halted = false;
  int frames = 0;
  for (; frames < 1000 && !a.HasArrived(glm::distance(Pos("Walker"), target)); ++frames) {
    engine.Frame(0.02f);
    if (!a.pathPending() && a.remainingDistance() > 1.2f) {
      sawUnderway = true;
      EXPECT_FALSE(a.HasArrived(0)) << "the target beside it, but moving on (frame " << frames << ")";
      if (frames == 40) {  // halted half way: still, but the path goes on
        halted = true;
        a.SetStopped(true);
        engine.Frame(0.02f);
        ASSERT_EQ(a.velocity(), Vec3(0));
        EXPECT_FALSE(a.HasArrived(0)) << "the path goes on";
        a.SetStopped(false);
      }
    }
  }
  ASSERT_LT(frames, 1000);
  EXPECT_TRUE(sawUnderway && halted);
  EXPECT_LE(glm::dot(a.velocity(), a.velocity()), NavMeshAgent::StillSpeedSquared);
  EXPECT_TRUE(a.HasArrived(1.2f)) << "exactly at the stopping distance";
  EXPECT_FALSE(a.HasArrived(1.21f)) << "the target stepped away since";

  // Without a path only the straight line tells.
  NavMeshAgent& parked = AgentOf("Parked");
  ASSERT_FALSE(parked.hasPath());
  EXPECT_TRUE(parked.HasArrived(1.2f));
  EXPECT_FALSE(parked.HasArrived(1.3f));
}

TEST_F(NavMeshAgentTest, RoadAgentNeverLeavesTheRoad) {
  // The straight way is blocked by the building; the east side by the crossing strip, which a
  // road-only agent may not use: it must drive round by the west.
  Load(StreetBlock() + "," + Agent("Car", {15, 0, -5}, R"(,"areaMask":32,"radius":1,"speed":8,"acceleration":20)"));
  NavMeshAgent& car = AgentOf("Car");
  ASSERT_TRUE(car.SetDestination({15, 0, 5}));
  bool wentWest = false;
  int frames = 0;
  for (; frames < 1000; ++frames) {
    engine.Frame(0.02f);
    ASSERT_EQ(car.currentArea(), NavArea::Road) << "frame " << frames << " at x " << Pos("Car").x << " z " << Pos("Car").z;
    wentWest |= Pos("Car").x < -9;
    if (!car.pathPending() && car.remainingDistance() < 0.5f) break;
  }
  EXPECT_LT(frames, 1000);
  EXPECT_TRUE(wentWest);
  EXPECT_LT(glm::distance(Pos("Car"), Vec3(15, 0, 5)), 0.6f);
}

TEST_F(NavMeshAgentTest, StoppedAgentKeepsItsPathAndResumesAlongIt) {
  Load(StreetBlock() + "," + Agent("Walker", {7.5f, 0.15f, -7.5f}, R"(,"areaMask":24)"));
  NavMeshAgent& a = AgentOf("Walker");
  ASSERT_TRUE(a.SetDestination({-7.5f, 0.15f, 7.5f}));
  for (int i = 0; i < 50; ++i) engine.Frame(0.02f);
  ASSERT_TRUE(a.hasPath());
  a.SetStopped(true);
  engine.Frame(0.02f);
  const Vec3 at = Pos("Walker");
  const float left = a.remainingDistance();
  for (int i = 0; i < 50; ++i) engine.Frame(0.02f);
  EXPECT_EQ(Pos("Walker"), at);
  EXPECT_TRUE(a.hasPath());
  EXPECT_FALSE(a.pathPending());
  EXPECT_NEAR(a.remainingDistance(), left, 0.01f);
  EXPECT_EQ(a.velocity(), Vec3(0));
  a.SetStopped(false);
  EXPECT_TRUE(WalkTo(a, a.destination(), 20));
  EXPECT_LT(glm::distance(Pos("Walker"), Vec3(-7.5f, 0.15f, 7.5f)), 0.5f);
}

TEST_F(NavMeshAgentTest, PositionSetByHandAfterTheAgentMovedItInTheSameFrameIsKept) {
  // The agent writes its transform after Update; a teleport in the same frame, before anything
  // reads the pose, must put the agent there, and it goes on to its destination from there.
  // Without turning, the agent's own write is the last thing that touched the transform.
  for (const char* extra : {R"(,"areaMask":24,"updateRotation":false)", R"(,"areaMask":24)"}) {
    SCOPED_TRACE(extra);
    Load(StreetBlock() + "," + Agent("Walker", {7.5f, 0.15f, -7.5f}, extra));
    NavMeshAgent& a = AgentOf("Walker");
    ASSERT_TRUE(a.SetDestination({7.5f, 0.15f, 7.5f}));
    for (int i = 0; i < 50; ++i) engine.Frame(0.02f);
    ASSERT_GT(glm::length(a.velocity()), 0.5f);
    engine.Find("Walker")->transform().SetPosition({-7.5f, 0.15f, 7.5f});
    engine.Frame(0.02f);
    EXPECT_LT(glm::distance(Pos("Walker"), Vec3(-7.5f, 0.15f, 7.5f)), 0.2f);
    EXPECT_TRUE(a.hasPath() || a.pathPending());
  }
}

TEST_F(NavMeshAgentTest, DisabledOrOffMeshAgentOnlyRecordsItsDestination) {
  Load(StreetBlock() + "," + Agent("Lost", {100, 0, 100}) + "," +
       R"({"name":"Idle","transform":{"position":[7.5,0.15,-7.5]},"components":[{"type":"NavMeshAgent","enabled":false}]})");
  struct Case {
    const char* name;
    Vec3 start;
  };
  for (const Case& c : {Case{"Lost", {100, 0, 100}}, Case{"Idle", {7.5f, 0.15f, -7.5f}}}) {
    SCOPED_TRACE(c.name);
    NavMeshAgent& a = AgentOf(c.name);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.SetDestination({-7.5f, 0.15f, 7.5f}));
    EXPECT_EQ(a.destination(), Vec3(-7.5f, 0.15f, 7.5f));
    for (int i = 0; i < 20; ++i) engine.Frame(0.02f);
    EXPECT_EQ(Pos(c.name), c.start);
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.pathPending());
  }
  // Enabled again, the idle one stands on the mesh with the record only; warped, the lost one
  // is on the mesh and can be sent.
  NavMeshAgent& idle = AgentOf("Idle");
  idle.SetEnabled(true);
  engine.Frame(0.02f);
  EXPECT_TRUE(idle.isOnNavMesh());
  EXPECT_FALSE(idle.hasPath());
  NavMeshAgent& lost = AgentOf("Lost");
  ASSERT_TRUE(lost.Warp({-7.5f, 0, -7.5f}));
  EXPECT_TRUE(lost.isOnNavMesh());
  EXPECT_NEAR(Pos("Lost").y, 0.15f, 0.25f);
  EXPECT_TRUE(WalkTo(lost, {-7.5f, 0.15f, 7.5f}, 20));
}

// Past the scene's first frame, which is still its load and starts every request made in it.
TEST_F(NavMeshAgentTest, ManyRetargetsInOneFrameAreSpreadOverFrames) {
  std::string objects = StreetBlock();
  char name[16];
  for (int i = 0; i < 48; ++i) {
    std::snprintf(name, sizeof name, "W%d", i);
    objects += "," + Agent(name, {-11 - 0.0f, 0, -18 + 0.75f * i});
  }
  Load(objects);
  Navigation::Get().SetRequestsPerFrame(16);
  std::vector<NavMeshAgent*> agents = engine.FindObjectsOfType<NavMeshAgent>();
  ASSERT_EQ(agents.size(), 48u);
  auto waitingNow = [&] {
    int n = 0;
    for (NavMeshAgent* a : agents) n += a->pathPending() ? 1 : 0;
    return n;
  };
  for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination({-11, 0, 18}));
  engine.Frame(0.02f);
  EXPECT_EQ(waitingNow(), 0);
  for (int i = 0; i < 30; ++i) engine.Frame(0.02f);
  for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination({15, 0, 15}));
  engine.Frame(0.02f);
  int waiting = waitingNow();
  EXPECT_GE(waiting, 48 - 16);
  for (int i = 0; i < 30; ++i) engine.Frame(0.02f);
  for (NavMeshAgent* a : agents) {
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
  }
}

TEST_F(NavMeshAgentTest, LoadingTheSameSceneAgainReusesTheMesh) {
  Navigation* nav = nullptr;
  const std::string a = StreetBlock() + "," + Agent("Walker", {7.5f, 0.15f, -7.5f});
  const std::string b = a + "," + StaticBox("Kiosk", {-7.5f, 1, 0}, {1, 2, 1}, NavArea::NotWalkable);
  struct Step {
    const std::string* scene;
    int builds;
  };
  for (const Step& s : {Step{&a, 1}, Step{&a, 1}, Step{&b, 2}, Step{&a, 2}}) {
    Load(*s.scene);
    nav = &Navigation::Get();
    EXPECT_EQ(nav->buildCount(), s.builds);
    EXPECT_TRUE(AgentOf("Walker").isOnNavMesh());
  }
  EXPECT_GT(nav->polyCount(), 0);
}

}  // namespace
}  // namespace vigil::test
