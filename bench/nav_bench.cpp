// Navigation binding cost: the engine's agent update (requests, holds, crowd, transforms) with
// 50, 200 and 500 agents on a generated city block, against a bare DetourCrowd on the same mesh
// with the same agents and targets in the same run. Prints microseconds per update and the
// ratio; never fails on a time.
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/Systems.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/nav/NavArea.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"

using namespace vigil;
using Clock = std::chrono::steady_clock;

namespace {

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

std::string Box(const char* name, Vec3 p, Vec3 s, int area) {
  char buf[320];
  std::snprintf(buf, sizeof buf,
                R"({"name":"%s","static":true,"transform":{"position":[%g,%g,%g]},"components":[{"type":"BoxCollider","size":[%g,%g,%g]},{"type":"NavMeshModifier","area":%d}]},)",
                name, p.x, p.y, p.z, s.x, s.y, s.z, area);
  return buf;
}

// Four by four blocks 30 units apart: buildings with sidewalk rings on one road plate.
constexpr int kBlocks = 4;
constexpr float kPitch = 30;

std::string City() {
  std::string s = Box("Road", {0, -0.5f, 0}, {kBlocks * kPitch + 10, 1, kBlocks * kPitch + 10}, NavArea::Road);
  for (int bx = 0; bx < kBlocks; ++bx) {
    for (int bz = 0; bz < kBlocks; ++bz) {
      Vec3 c((bx - (kBlocks - 1) * 0.5f) * kPitch, 0, (bz - (kBlocks - 1) * 0.5f) * kPitch);
      s += Box("Building", c + Vec3(0, 5, 0), {12, 10, 12}, NavArea::NotWalkable);
      s += Box("SideN", c + Vec3(0, 0.075f, 7.5f), {18, 0.15f, 3}, NavArea::Sidewalk);
      s += Box("SideS", c + Vec3(0, 0.075f, -7.5f), {18, 0.15f, 3}, NavArea::Sidewalk);
      s += Box("SideE", c + Vec3(7.5f, 0.075f, 0), {3, 0.15f, 12}, NavArea::Sidewalk);
      s += Box("SideW", c + Vec3(-7.5f, 0.075f, 0), {3, 0.15f, 12}, NavArea::Sidewalk);
    }
  }
  s.pop_back();
  return s;
}

// A point on a road between the blocks.
Vec3 RoadPoint() {
  using R = Random;
  float half = (kBlocks - 1) * 0.5f * kPitch + 15;
  float lane = (static_cast<float>(R::Range(0, kBlocks)) - kBlocks * 0.5f + 0.5f) * kPitch - kPitch * 0.5f + 2;
  float along = R::Range(-half + 3, half - 3);
  return R::Range(0, 2) == 0 ? Vec3(lane, 0, along) : Vec3(along, 0, lane);
}

void Bench(int agents) {
  Engine engine;
  AddSystems(engine);
  Random::Seed(7);
  std::string objects = City();
  std::vector<Vec3> targets;
  for (int i = 0; i < agents; ++i) {
    Vec3 p = RoadPoint();
    targets.push_back(RoadPoint());
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  R"(,{"name":"A%d","transform":{"position":[%g,%g,%g]},"components":[{"type":"NavMeshAgent","areaMask":32,"speed":3}]})",
                  i, p.x, p.y, p.z);
    objects += buf;
  }
  if (!engine.LoadSceneFromJson(R"({"objects":[)" + objects + "]}", "city")) return;
  Navigation& nav = Navigation::Get();
  nav.SetRequestsPerFrame(agents);  // the same start as the bare crowd: every request at once
  std::vector<NavMeshAgent*> list = engine.FindObjectsOfType<NavMeshAgent>();
  for (size_t i = 0; i < list.size(); ++i) list[i]->SetDestination(targets[i]);

  // The bare crowd: same mesh, same agent parameters and targets.
  const dtNavMesh* mesh = nav.query()->getAttachedNavMesh();
  dtCrowd* bare = dtAllocCrowd();
  bare->init(agents + 8, 2.f, const_cast<dtNavMesh*>(mesh));
  bare->setObstacleAvoidanceParams(0, nav.crowd()->getObstacleAvoidanceParams(0));
  *bare->getEditableFilter(0) = *nav.crowd()->getFilter(1);
  std::vector<int> ids;
  for (size_t i = 0; i < list.size(); ++i) {
    // Agents entered the crowd in object order, one slot each.
    const dtCrowdAgent* src = nav.crowd()->getAgent(static_cast<int>(i));
    if (!src->active) src = nullptr;
    if (!src) continue;
    dtCrowdAgentParams p = src->params;
    p.queryFilterType = 0;
    int id = bare->addAgent(src->npos, &p);
    dtPolyRef ref;
    float nearest[3];
    const float ext[3] = {2, 4, 2};
    nav.query()->findNearestPoly(&targets[i].x, ext, bare->getFilter(0), &ref, nearest);
    bare->requestMoveTarget(id, ref, nearest);
    ids.push_back(id);
  }
  std::vector<Vec3> positions(ids.size());
  const int kFrames = 200;
  const float dt = 1 / 60.f;
  nav.AfterUpdate(0);  // hands the path requests to the crowd, as done above for the bare one
  // Frames alternate between the two, so a busy machine slows both alike.
  Clock::duration oursTotal{}, bareTotal{};
  for (int f = 0; f < kFrames; ++f) {
    auto t0 = Clock::now();
    nav.AfterUpdate(dt);
    auto t1 = Clock::now();
    bare->update(dt, nullptr);
    for (size_t i = 0; i < ids.size(); ++i) {
      const float* p = bare->getAgent(ids[i])->npos;
      positions[i] = Vec3(p[0], p[1], p[2]);
    }
    auto t2 = Clock::now();
    oursTotal += t1 - t0;
    bareTotal += t2 - t1;
  }
  double ours = Micros(oursTotal) / kFrames, theirs = Micros(bareTotal) / kFrames;
  int moving = 0;
  for (NavMeshAgent* a : list) moving += glm::length(a->velocity()) > 0.5f;
  std::printf("crowd, %3d agents  %9.1f us/frame   bare DetourCrowd %9.1f us/frame   ratio %.2f  (%d moving, %zu bare)\n",
              agents, ours, theirs, ours / theirs, moving, ids.size());
  dtFreeCrowd(bare);
}

void BenchBuild() {
  Engine engine;
  AddSystems(engine);
  Navigation::Get();  // a scene without agents builds no mesh unless navigation is already up
  auto t0 = Clock::now();
  engine.LoadSceneFromJson(R"({"objects":[)" + City() + "]}", "city");
  auto t1 = Clock::now();
  engine.LoadSceneFromJson(R"({"objects":[)" + City() + "]}", "city");
  auto t2 = Clock::now();
  std::printf("city load with mesh build  %9.1f ms   again from the cache %9.1f ms   (%d polygons)\n", Micros(t1 - t0) / 1000,
              Micros(t2 - t1) / 1000, Navigation::Get().polyCount());
}

}  // namespace

int main() {
  Log::SetEchoInfo(false);
  RegisterAllTypes();
  BenchBuild();
  for (int n : {50, 200, 500}) Bench(n);
  return 0;
}
