// The navigation bake: a mesh written at build time and taken at load must walk agents exactly
// as a mesh built at load; a bake that no longer fits the scene, or a damaged one, is passed
// over with a line in the log and the mesh is built. Tiles built on several threads make the
// same mesh as on one. Far from the camera, agents still get where they go with coarser avoidance,
// and in turns when they are more than the frame budget.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavBakeFile.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/Navigation.h"
#include "platform/render/Camera.h"
#include "support/TestEngine.h"
#include "unit/nav/StreetBlock.h"

namespace vigil::test {
namespace {

const Vec3 kStart{7.5f, 0.15f, -7.5f}, kGoal{-7.5f, 0.15f, 7.5f};

std::string Folder() {
  auto dir =
      std::filesystem::path(::testing::TempDir()) /
      ("navbake_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::string Scene(const std::string& extra = "") {
  return R"({"objects":[)" + StreetBlock() + extra + "," +
         Agent("Walker", kStart, R"(,"areaMask":24)") + "]}";
}

struct Walk {
  std::vector<Vec3> path;  // the walker's position every 10 frames
  int builds = 0, bakeLoads = 0;
};

// Loads `scene` as "block" reading bakes from `folder`, and walks the walker across the block.
// With `writeTo`, the mesh it used is written there as the scene's bake.
Walk LoadAndWalk(const std::string& scene, const std::string& folder,
                 const std::string& writeTo = "") {
  TestEngine engine;
  Navigation& nav = engine.System<Navigation>();
  nav.SetBakeFolder(folder);
  EXPECT_TRUE(engine.LoadSceneFromJson(scene, "block"));
  Walk w;
  w.builds = nav.buildCount();
  w.bakeLoads = nav.bakeLoads();
  if (!writeTo.empty()) {
    std::string err;
    EXPECT_TRUE(
        NavBakeFile::Write(writeTo + "/block.navbake", nav.meshKey(), *nav.bakedMesh(), err))
        << err;
  }
  auto* agent = engine.Find("Walker")->GetComponent<NavMeshAgent>();
  EXPECT_TRUE(agent->SetDestination(kGoal));
  for (int i = 0; i < 800; ++i) {
    engine.Frame(0.02f);
    if (i % 10 == 0) w.path.push_back(agent->transform().position());
  }
  EXPECT_LT(glm::distance(agent->transform().position(), kGoal), 0.3f);
  return w;
}

TEST(NavBake, ABakeWalksAgentsExactlyAsAFreshBuild) {
  const std::string bakes = Folder();
  const Walk fresh = LoadAndWalk(Scene(), bakes, bakes);
  EXPECT_EQ(fresh.builds, 1);
  const Walk baked = LoadAndWalk(Scene(), bakes);
  EXPECT_EQ(baked.builds, 0);
  EXPECT_EQ(baked.bakeLoads, 1);
  EXPECT_EQ(baked.path, fresh.path);
}

TEST(NavBake, ABakeThatNoLongerFitsIsPassedOverAndTheMeshBuilt) {
  const std::string kiosk =
      "," + StaticBox("Kiosk", {-7.5f, 1, 0}, {1, 2, 1}, NavArea::NotWalkable);
  struct Case {
    const char* what;
    std::string scene;                        // loaded over a bake of the plain block
    void (*damage)(const std::string& path);  // done to the bake first
    const char* logged;
  };
  const Case cases[] = {
      {"geometry changed", Scene(kiosk), [](const std::string&) {},
       "was made from other geometry or settings"},
      {"cut short", Scene(),
       [](const std::string& p) {
         std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
       },
       "damaged (checksum)"},
      {"not a bake", Scene(),
       [](const std::string& p) { std::ofstream(p, std::ios::trunc) << "{\"json\": true}"; },
       "not a navigation bake"},
      {"a byte flipped in a tile", Scene(),
       [](const std::string& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(p) - 100));
         f.put('\x5a');
       },
       "damaged (checksum)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bakes = Folder();
    const Walk expected = LoadAndWalk(c.scene, bakes + "/none");
    LoadAndWalk(Scene(), bakes + "/none", bakes);
    c.damage(bakes + "/block.navbake");
    Log::ClearRing();
    const Walk w = LoadAndWalk(c.scene, bakes);
    EXPECT_EQ(w.builds, 1);
    EXPECT_EQ(w.bakeLoads, 0);
    EXPECT_TRUE(Log::Contains(c.logged))
        << "log: " << (Log::Recent().empty() ? "" : Log::Recent().back());
    EXPECT_EQ(w.path, expected.path);
  }
}

TEST(NavBake, TilesBuiltOnManyThreadsMakeTheSameMeshAsOnOne) {
  TestEngine engine;
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[)" + StreetBlock() + "]}", "block"));
  const NavGeometry geo = NavMeshBuilder::Gather(engine);
  const NavBuildSettings s;
  auto one = NavMeshBuilder::Build(geo, s, 1);
  auto many = NavMeshBuilder::Build(geo, s, 8);
  ASSERT_TRUE(one && many);
  EXPECT_GT(one->tiles.size(), 1u);
  EXPECT_EQ(one->tiles, many->tiles);
  EXPECT_EQ(one->polyCount, many->polyCount);
}

// Far from the camera agents get the coarsest velocity search; two walkers meeting head-on on
// the sidewalk must still pass each other and arrive (with no search, or no refinement of it, they
// stand forever).
TEST(NavAvoidance, FarAgentsWithCoarseAvoidanceStillPassHeadOn) {
  TestEngine engine;
  const std::string scene =
      R"({"objects":[)" + StreetBlock() + "," +
      Agent("A", {7.5f, 0.15f, -7.5f}, R"(,"areaMask":24)") + "," +
      Agent("B", {-7.5f, 0.15f, -7.5f}, R"(,"areaMask":24)") +
      R"(,{"name":"Eye","tag":"MainCamera","transform":{"position":[0,30,-200]},"components":[{"type":"Camera"}]}]})";
  ASSERT_TRUE(engine.LoadSceneFromJson(scene, "block"));
  auto* a = engine.Find("A")->GetComponent<NavMeshAgent>();
  auto* b = engine.Find("B")->GetComponent<NavMeshAgent>();
  EXPECT_EQ(Navigation::Get().AvoidanceOf(*a), Navigation::kAvoidCoarse);
  ASSERT_TRUE(a->SetDestination({-7.5f, 0.15f, -7.5f}));
  ASSERT_TRUE(b->SetDestination({7.5f, 0.15f, -7.5f}));
  for (int i = 0; i < 500; ++i) engine.Frame(0.02f);
  EXPECT_LT(glm::distance(a->transform().position(), Vec3(-7.5f, 0.15f, -7.5f)), 0.3f);
  EXPECT_LT(glm::distance(b->transform().position(), Vec3(7.5f, 0.15f, -7.5f)), 0.3f);
}

// Far agents beyond the frame budget move in turns, each over the time since its last move, and
// get where they go; an agent placed meanwhile takes a slot of its own (Detour reads a switched-off
// agent as a free slot, so the crowd must be whole again between frames).
TEST(NavAvoidance, FarAgentsOverTheBudgetMoveInTurnsAndStillArrive) {
  TestEngine engine;
  const Vec3 goalA{7.5f, 0.15f, 7.5f}, goalB{-7.5f, 0.15f, 7.5f};
  const Vec3 lateAt{-7.5f, 0.15f, -7.5f};  // where B started
  const std::string late = Agent("Late", lateAt, R"(,"areaMask":24,"enabled":false)");
  const std::string scene =
      R"({"objects":[)" + StreetBlock() + "," + Agent("A", {7.5f, 0.15f, -7.5f}, R"(,"areaMask":24)") + "," +
      Agent("B", {-7.5f, 0.15f, -7.5f}, R"(,"areaMask":24)") + "," + late +
      R"(,{"name":"Eye","tag":"MainCamera","transform":{"position":[0,30,-200]},"components":[{"type":"Camera"}]}]})";
  Navigation& nav = engine.System<Navigation>();
  nav.SetFarBudget(1, 2);
  ASSERT_TRUE(engine.LoadSceneFromJson(scene, "block"));
  auto* a = engine.Find("A")->GetComponent<NavMeshAgent>();
  auto* b = engine.Find("B")->GetComponent<NavMeshAgent>();
  ASSERT_TRUE(a->SetDestination(goalA));
  ASSERT_TRUE(b->SetDestination(goalB));
  for (int i = 0; i < 20; ++i) engine.Frame(0.02f);  // paths found, levels revisited
  EXPECT_EQ(nav.farInterval(), 2);
  int both = 0, moves = 0;
  for (int i = 0; i < 100; ++i) {
    const Vec3 pa = a->transform().position(), pb = b->transform().position();
    engine.Frame(0.02f);
    const bool movedA = a->transform().position() != pa, movedB = b->transform().position() != pb;
    both += movedA && movedB ? 1 : 0;
    moves += (movedA ? 1 : 0) + (movedB ? 1 : 0);
  }
  EXPECT_EQ(both, 0);
  EXPECT_GE(moves, 95);  // each in about every other frame
  auto* lateAgent = engine.Find("Late")->GetComponent<NavMeshAgent>();
  lateAgent->SetEnabled(true);
  EXPECT_TRUE(lateAgent->isOnNavMesh());
  EXPECT_EQ(nav.agentCount(), 3);
  for (int i = 0; i < 600; ++i) engine.Frame(0.02f);
  EXPECT_LT(glm::distance(a->transform().position(), goalA), 0.3f);
  EXPECT_LT(glm::distance(b->transform().position(), goalB), 0.3f);
  EXPECT_LT(glm::distance(lateAgent->transform().position(), lateAt), 0.3f);
}

}  // namespace
}  // namespace vigil::test
