#include "platform/nav/Navigation.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavBakeFile.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/render/Camera.h"

namespace vigil {
namespace {

constexpr float kMaxAgentRadius = 2.f;  // cars; the crowd's neighbour grid is sized for it
const float kDestinationExtents[3] = {2.f, 4.f, 2.f};

const Vec3& V(const float* p) { return *reinterpret_cast<const Vec3*>(p); }

bool Pending(const dtCrowdAgent& ag) {
  return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

Navigation::Navigation() = default;

Navigation::~Navigation() {
  for (NavMeshAgent* a : _agents) {
    a->_nav = nullptr;
    a->_crowdIndex = -1;
  }
  for (NavMeshObstacle* o : _obstacles) {
    o->_nav = nullptr;
    o->_crowdIndex = -1;
  }
  DropMesh();
}

Navigation& Navigation::Get() { return Engine::Current().System<Navigation>(); }

// ---------------------------------------------------------------- the mesh

void Navigation::DropMesh() {
  for (NavMeshAgent* a : _agents) Unplace(a);
  for (NavMeshObstacle* o : _obstacles) UnplaceObstacle(o);
  dtFreeCrowd(_crowd);
  dtFreeNavMeshQuery(_query);
  dtFreeNavMesh(_mesh);
  _crowd = nullptr;
  _query = nullptr;
  _mesh = nullptr;
  _baked.reset();
  _filterMasks.clear();
  _meshLines.clear();
  _meshLinesDirty = true;
}

size_t Navigation::ReleaseRebuildable() {
  size_t bytes = 0;
  for (auto it = _cache.begin(); it != _cache.end();) {
    if (it->second == _baked) {
      ++it;
      continue;
    }
    if (it->second) {
      for (const auto& tile : it->second->tiles) bytes += tile.size();
    }
    it = _cache.erase(it);
  }
  return bytes;
}

void Navigation::Rebuild() {
  DropMesh();
  _state = MeshState::None;
  NavGeometry geo = NavMeshBuilder::Gather(Engine::Current());
  if (geo.triangleCount() == 0) return;  // a scene without walkable ground (the menu)
  const uint64_t key = geo.Hash(_settings);
  _key = key;
  if (auto it = _cache.find(key); it != _cache.end()) {
    _baked = it->second;
  } else if ((_baked = LoadBake(key))) {
    ++_bakeLoads;
    _cache[key] = _baked;
  } else {
    _baked = NavMeshBuilder::Build(geo, _settings);
    ++_builds;
    if (!_baked) return;
    _cache[key] = _baked;
  }
  _mesh = dtAllocNavMesh();
  if (dtStatusFailed(_mesh->init(&_baked->params))) {
    Log::Error("navigation mesh: cannot set up the tiles");
    DropMesh();
    return;
  }
  for (const auto& blob : _baked->tiles) {
    // Each mesh instance owns a copy, so the cached bake serves every reload of the scene.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(blob.size()), DT_ALLOC_PERM));
    std::memcpy(data, blob.data(), blob.size());
    if (dtStatusFailed(_mesh->addTile(data, static_cast<int>(blob.size()), DT_TILE_FREE_DATA, 0, nullptr))) dtFree(data);
  }
  _query = dtAllocNavMeshQuery();
  _crowd = dtAllocCrowd();
  if (dtStatusFailed(_query->init(_mesh, 2048)) || !_crowd->init(_maxAgents, kMaxAgentRadius, _mesh)) {
    Log::Error("navigation mesh: cannot set up the crowd");
    DropMesh();
    return;
  }
  // Cheap avoidance: hundreds of walkers matter more than perfect dodging.
  dtObstacleAvoidanceParams oa = *_crowd->getObstacleAvoidanceParams(0);
  oa.velBias = 0.5f;
  oa.adaptiveDivs = 5;
  oa.adaptiveRings = 2;
  oa.adaptiveDepth = 1;
  _crowd->setObstacleAvoidanceParams(kAvoidFull, &oa);
  // Farther off, fewer samples: dodging there is seen from afar, if at all. Far away a coarse
  // search still runs, refined once: without one (or without the refinement) two walkers
  // meeting head-on stand forever.
  oa.adaptiveRings = 1;
  _crowd->setObstacleAvoidanceParams(kAvoidReduced, &oa);
  oa.adaptiveDivs = 3;
  _crowd->setObstacleAvoidanceParams(kAvoidCoarse, &oa);
  const dtNavMesh* mesh = _mesh;
  _placeClimb = 0;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    if (const dtMeshHeader* h = mesh->getTile(i)->header) _placeClimb = std::max(_placeClimb, h->walkableClimb);
  }
  FilterSlot(NavArea::AllAreas);
  _state = MeshState::Built;
  for (NavMeshAgent* a : _agents) Place(a, a->transform().position());
}

std::string Navigation::BakePath() const {
  const Engine& engine = Engine::Current();
  const std::string& scene = engine.activeSceneName();
  if (scene.empty()) return {};
  if (!_bakeFolder.empty()) return _bakeFolder + "/" + scene + ".navbake";
  if (engine.assets().root().empty()) return {};
  return engine.assets().FullPath(std::string(kBakeFolder) + "/" + scene + ".navbake");
}

std::shared_ptr<const BakedNavMesh> Navigation::LoadBake(uint64_t key) {
  const std::string path = _readBakes ? BakePath() : std::string();
  if (path.empty()) return nullptr;
  NavBakeFile::Status status = NavBakeFile::Status::Missing;
  std::string err;
  auto baked = NavBakeFile::Read(path, key, status, err);
  switch (status) {
    case NavBakeFile::Status::Loaded: break;
    case NavBakeFile::Status::Missing: break;  // a scene nobody baked: built at load as always
    case NavBakeFile::Status::Stale:
      Log::Info("navigation: the bake of '" + Engine::Current().activeSceneName() +
                "' was made from other geometry or settings; building the mesh");
      break;
    case NavBakeFile::Status::Corrupt: Log::Error("navigation bake " + err + "; building the mesh"); break;
  }
  return baked;
}

void Navigation::EnsureMesh() {
  if (_state == MeshState::NotTried) Rebuild();
}

int Navigation::polyCount() const { return _baked ? _baked->polyCount : 0; }

int Navigation::agentCount() const {
  return static_cast<int>(std::count_if(_agents.begin(), _agents.end(), [](const NavMeshAgent* a) { return a->_crowdIndex >= 0; }));
}

void Navigation::SceneUnloading() {
  DropMesh();
  _state = MeshState::NotTried;
}

void Navigation::SceneLoaded() { Rebuild(); }

int Navigation::FilterSlot(uint32_t areaMask) {
  for (size_t i = 0; i < _filterMasks.size(); ++i) {
    if (_filterMasks[i] == areaMask) return static_cast<int>(i);
  }
  if (!_crowd || _filterMasks.size() >= static_cast<size_t>(DT_CROWD_MAX_QUERY_FILTER_TYPE)) {
    Log::Error("navigation: too many different agent area masks; using all areas");
    return 0;
  }
  dtQueryFilter* f = _crowd->getEditableFilter(static_cast<int>(_filterMasks.size()));
  f->setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffffu));
  f->setExcludeFlags(0);
  _filterMasks.push_back(areaMask);
  return static_cast<int>(_filterMasks.size() - 1);
}

bool Navigation::SamplePosition(const Vec3& p, Vec3& onMesh, uint32_t areaMask, Vec3 halfExtents) const {
  if (!_query) return false;
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffffu));
  dtPolyRef ref = 0;
  float nearest[3];
  _query->findNearestPoly(&p.x, &halfExtents.x, &filter, &ref, nearest);
  if (!ref) return false;
  onMesh = V(nearest);
  return true;
}

int Navigation::AreaAt(const Vec3& p) const {
  if (!_query) return -1;
  dtQueryFilter filter;
  const float ext[3] = {1, 2, 1};
  dtPolyRef ref = 0;
  float nearest[3];
  _query->findNearestPoly(&p.x, ext, &filter, &ref, nearest);
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (!ref || dtStatusFailed(_mesh->getTileAndPolyByRef(ref, &tile, &poly))) return -1;
  return poly->getArea();
}

// ---------------------------------------------------------------- agents

void Navigation::FillParams(const NavMeshAgent& a, void* out) const {
  auto& p = *static_cast<dtCrowdAgentParams*>(out);
  std::memset(&p, 0, sizeof p);
  p.radius = a._radius;
  p.height = a._height;
  p.maxAcceleration = a._acceleration;
  p.maxSpeed = a._holding ? 0 : a._speed;
  const bool far = a._avoidance == kAvoidCoarse;
  // Far off, the neighbours and walls within half the range are enough for a coarse dodge,
  // and the corridor is not shortened by sight every frame (its own corners still turn it).
  p.collisionQueryRange = a._radius * (far ? 6 : 12);
  p.pathOptimizationRange = a._radius * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  if (!far) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
  p.obstacleAvoidanceType = static_cast<unsigned char>(a._avoidance);
  p.separationWeight = 2;
  if (a._nearObstacle) p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_SEPARATION);
  p.queryFilterType = static_cast<unsigned char>(const_cast<Navigation*>(this)->FilterSlot(a._areaMask));
}

bool Navigation::Place(NavMeshAgent* a, const Vec3& p) {
  Unplace(a);
  if (!_crowd) return false;
  a->_avoidance = AvoidanceOf(*a);
  dtCrowdAgentParams params;
  FillParams(*a, &params);
  const float ext[3] = {std::max(1.f, a->_radius * 2), std::max(1.5f, a->_height), std::max(1.f, a->_radius * 2)};
  dtPolyRef ref = 0;
  float nearest[3];
  _query->findNearestPoly(&p.x, ext, _crowd->getFilter(params.queryFilterType), &ref, nearest);
  if (!ref) return false;
  // The crowd places the agent by a nearest-polygon search of its own, sized for the largest
  // agent (4 x 3 x 4 m), which gathered and tested every polygon round a spawn a second time.
  // Handed a point already on the mesh, a sliver round it finds the same polygon: the one it
  // picks is the first lying under or over the point within the climb height, and every such
  // polygon also touches the sliver, met in the same order. Restored at once: the crowd's own
  // re-placements keep the wide search.
  float* crowdExtents = const_cast<float*>(_crowd->getQueryHalfExtents());
  const float wide[3] = {crowdExtents[0], crowdExtents[1], crowdExtents[2]};
  const float sliver[3] = {0.05f, _placeClimb + 0.05f, 0.05f};
  std::copy(sliver, sliver + 3, crowdExtents);
  int idx = _crowd->addAgent(nearest, &params);
  std::copy(wide, wide + 3, crowdExtents);
  if (idx < 0) {
    Log::Error("navigation: the crowd is full (" + std::to_string(_maxAgents) + " agents); '" + a->gameObject().Path() +
               "' stays off the mesh");
    return false;
  }
  if (_crowd->getAgent(idx)->state != DT_CROWDAGENT_STATE_WALKING) {
    _crowd->removeAgent(idx);
    return false;
  }
  a->_crowdIndex = idx;
  a->_stamp = a->transform().changeStamp();
  a->_cell = CellOf(p);
  a->_slice = -1;
  return true;
}

void Navigation::Unplace(NavMeshAgent* a) {
  if (a->_crowdIndex >= 0 && _crowd) _crowd->removeAgent(a->_crowdIndex);
  a->_crowdIndex = -1;
  a->_holding = false;
  a->_nearObstacle = false;
  a->_slice = -1;
  if (a->_requestQueued) {
    std::erase(_requests, a);
    a->_requestQueued = false;
  }
}

void Navigation::AddAgent(NavMeshAgent* a) {
  a->_nav = this;
  _agents.push_back(a);
  if (_state == MeshState::Built) Place(a, a->transform().position());
}

void Navigation::RemoveAgent(NavMeshAgent* a) {
  Unplace(a);
  std::erase(_agents, a);
  a->_nav = nullptr;
}

bool Navigation::IsOnMesh(const NavMeshAgent* a) {
  EnsureMesh();
  return a->_crowdIndex >= 0;
}

bool Navigation::RequestDestination(NavMeshAgent* a) {
  if (!IsOnMesh(a)) return false;
  if (!a->_requestQueued) {
    a->_requestQueued = true;
    _requests.push_back(a);
  }
  return true;
}

bool Navigation::WarpAgent(NavMeshAgent* a, const Vec3& p) {
  EnsureMesh();
  if (!Place(a, p)) return false;
  const Vec3 at = V(_crowd->getAgent(a->_crowdIndex)->npos);
  a->transform().SetPosition(at + Vec3(0, a->_baseOffset, 0));
  a->_stamp = a->transform().changeStamp();
  return true;
}

void Navigation::ResetPath(NavMeshAgent* a) {
  if (a->_requestQueued) {
    std::erase(_requests, a);
    a->_requestQueued = false;
  }
  if (a->_crowdIndex >= 0) _crowd->resetMoveTarget(a->_crowdIndex);
}

void Navigation::AgentParamsChanged(NavMeshAgent* a) {
  if (a->_crowdIndex < 0) return;
  dtCrowdAgentParams params;
  FillParams(*a, &params);
  _crowd->updateAgentParameters(a->_crowdIndex, &params);
}

float Navigation::RemainingDistance(const NavMeshAgent* a) const {
  if (a->_requestQueued) return std::numeric_limits<float>::infinity();
  if (a->_crowdIndex < 0 || !_crowd) return 0;
  const dtCrowdAgent* ag = _crowd->getAgent(a->_crowdIndex);
  if (Pending(*ag)) return std::numeric_limits<float>::infinity();
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return 0;
  const uint64_t frame = Engine::Current().frameCount();
  if (a->_remainingFrame == frame) return a->_remaining;
  constexpr int kMax = 64;
  float pts[kMax * 3];
  int count = 0;
  _query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(), pts,
                           nullptr, nullptr, &count, kMax);
  float d = 0;
  Vec3 prev = V(ag->npos);
  for (int i = 0; i < count; ++i) {
    d += glm::distance(prev, V(&pts[i * 3]));
    prev = V(&pts[i * 3]);
  }
  if (count == kMax) d += glm::distance(prev, V(ag->corridor.getTarget()));  // a very long path
  a->_remainingFrame = frame;
  a->_remaining = d;
  return d;
}

// ---------------------------------------------------------------- obstacles

void Navigation::AddObstacle(NavMeshObstacle* o) {
  o->_nav = this;
  o->_crowdIndex = -1;
  o->_lastPos = o->transform().position();
  _obstacles.push_back(o);
}

void Navigation::RemoveObstacle(NavMeshObstacle* o) {
  UnplaceObstacle(o);
  std::erase(_obstacles, o);
  o->_nav = nullptr;
}

void Navigation::UnplaceObstacle(NavMeshObstacle* o) {
  if (o->_crowdIndex >= 0 && _crowd) _crowd->removeAgent(o->_crowdIndex);
  o->_crowdIndex = -1;
}

// An obstacle is a crowd agent without a target that the crowd cannot steer (no avoidance of
// its own, no speed). Its position and velocity are written here every frame; whatever the
// crowd's collision pass does to it in between is overwritten at the next frame.
void Navigation::SyncObstacles(float dt) {
  for (NavMeshObstacle* o : _obstacles) {
    const Vec3 p = o->transform().position();
    Vec3 vel = dt > 0 ? (p - o->_lastPos) / dt : Vec3(0);
    o->_lastPos = p;
    vel.y = 0;
    // A teleport is not a velocity walkers should dodge.
    if (glm::dot(vel, vel) > 30.f * 30.f) vel = Vec3(0);
    const float reach = std::max(1.f, o->_radius * 2);
    const float ext[3] = {reach, std::max(1.f, o->_height), reach};
    dtPolyRef ref = 0;
    float nearest[3];
    _query->findNearestPoly(&p.x, ext, _crowd->getFilter(0), &ref, nearest);
    if (!ref) {
      UnplaceObstacle(o);
      continue;
    }
    if (o->_crowdIndex < 0) {
      dtCrowdAgentParams params;
      std::memset(&params, 0, sizeof params);
      params.radius = std::max(0.05f, o->_radius);
      params.height = o->_height;
      params.maxAcceleration = 1e6f;  // its velocity is whatever it moved at
      params.collisionQueryRange = params.radius * 4;
      params.pathOptimizationRange = 0;
      params.queryFilterType = 0;  // all areas
      o->_crowdIndex = _crowd->addAgent(nearest, &params);
      if (o->_crowdIndex < 0) {
        Log::Error("navigation: the crowd is full; obstacle '" + o->gameObject().Path() + "' is not avoided");
        continue;
      }
    }
    dtCrowdAgent* ag = _crowd->getEditableAgent(o->_crowdIndex);
    ag->corridor.reset(ref, nearest);
    dtVcopy(ag->npos, nearest);
    dtVcopy(ag->vel, &vel.x);
    dtVcopy(ag->dvel, &vel.x);
    dtVcopy(ag->nvel, &vel.x);
  }
  bool anyPlaced = false;
  for (const NavMeshObstacle* o : _obstacles) anyPlaced = anyPlaced || o->_crowdIndex >= 0;
  if (!anyPlaced && !_obstaclesPlaced) return;  // the usual case away from the hero: no walk
  _obstaclesPlaced = anyPlaced;
  // Separation pushes an agent straight away from its neighbours; head-on towards an obstacle
  // that never gives way, it cancels the agent's whole speed and the agent stands in front of
  // it for good. Near an obstacle the agent relies on avoidance alone, which steps aside.
  for (NavMeshAgent* a : _agents) {
    if (a->_crowdIndex < 0) continue;
    dtCrowdAgent* ag = _crowd->getEditableAgent(a->_crowdIndex);
    bool near = false;
    for (const NavMeshObstacle* o : _obstacles) {
      if (o->_crowdIndex < 0) continue;
      const float* op = _crowd->getAgent(o->_crowdIndex)->npos;
      const float reach = ag->params.collisionQueryRange + o->_radius;
      near = near || dtVdist2DSqr(ag->npos, op) < reach * reach;
    }
    if (near == a->_nearObstacle) continue;
    a->_nearObstacle = near;
    AgentParamsChanged(a);
  }
}

// ---------------------------------------------------------------- the frame

void Navigation::StartRequests() {
  // A scene's people all ask their way as it loads; the load's last frame answers them all
  // rather than the first frames of play a few each.
  int budget = Engine::Current().inSceneFirstFrame() ? std::numeric_limits<int>::max() : _requestsPerFrame;
  size_t used = 0;
  for (; used < _requests.size() && budget > 0; ++used, --budget) {
    NavMeshAgent* a = _requests[used];
    a->_requestQueued = false;
    if (a->_crowdIndex < 0) continue;
    const dtCrowdAgent* ag = _crowd->getAgent(a->_crowdIndex);
    dtPolyRef ref = 0;
    float nearest[3];
    _query->findNearestPoly(&a->_destination.x, kDestinationExtents, _crowd->getFilter(ag->params.queryFilterType), &ref,
                            nearest);
    if (ref) {
      _crowd->requestMoveTarget(a->_crowdIndex, ref, nearest);
    } else {
      _crowd->resetMoveTarget(a->_crowdIndex);  // nowhere to go: no path
    }
  }
  _requests.erase(_requests.begin(), _requests.begin() + static_cast<std::ptrdiff_t>(used));
}

void Navigation::UpdateHolds() {
  // Detour slows an agent as it nears the end of its path without ever quite getting there;
  // this close counts as arrived, and the agent is put on the end point.
  constexpr float kArrived = 0.05f;
  for (NavMeshAgent* a : _agents) {
    if (a->_crowdIndex < 0) continue;
    // A far agent waiting for its frame stands where it is; only a stop needs telling now.
    if (a->_slice >= 0 && a->_slice != _phase && !(a->_isStopped && !a->_holding)) continue;
    dtCrowdAgent* ag = _crowd->getEditableAgent(a->_crowdIndex);
    bool hold = a->_isStopped;
    const bool endInSight = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!hold && endInSight && ag->targetState == DT_CROWDAGENT_TARGET_VALID && !a->_requestQueued) {
      // The corners are the next few turns of the path; only a short path needs the full length.
      float d = 0;
      Vec3 prev = V(ag->npos);
      for (int i = 0; i < ag->ncorners; ++i) {
        d += glm::distance(prev, V(&ag->cornerVerts[i * 3]));
        prev = V(&ag->cornerVerts[i * 3]);
      }
      const float stopAt = std::max(a->_stoppingDistance, kArrived);
      if (d <= stopAt) {
        float left = RemainingDistance(a);
        hold = left <= stopAt;
        if (left <= kArrived && left > 0) {
          ag->corridor.movePosition(ag->corridor.getTarget(), _query, _crowd->getFilter(ag->params.queryFilterType));
          dtVcopy(ag->npos, ag->corridor.getPos());
          a->_remainingFrame = ~0ull;
        }
      }
    }
    if (hold != a->_holding) {
      a->_holding = hold;
      AgentParamsChanged(a);
    }
    if (hold) {
      dtVset(ag->vel, 0, 0, 0);
      dtVset(ag->dvel, 0, 0, 0);
      dtVset(ag->nvel, 0, 0, 0);
    }
  }
}

void Navigation::MoveTransforms(float dt, float sliceDt) {
  for (NavMeshAgent* a : _agents) {
    if (a->_crowdIndex < 0) continue;
    if (a->_slice >= 0 && a->_slice != _phase) continue;  // did not move this frame
    const float moved = a->_slice >= 0 ? sliceDt : dt;
    const dtCrowdAgent* ag = _crowd->getAgent(a->_crowdIndex);
    Transform& t = a->transform();
    Vec3 p = V(ag->npos) + Vec3(0, a->_baseOffset, 0);
    if (p != t.position()) t.SetPosition(p);
    Vec3 flat(ag->vel[0], 0, ag->vel[2]);
    if (a->_updateRotation && glm::dot(flat, flat) > 0.01f) {
      Quat want = math::LookRotation(flat);
      Quat now = t.rotation();
      if (std::abs(glm::dot(now, want)) < 0.99999f) t.SetRotation(math::RotateTowards(now, want, a->_angularSpeed * moved));
    }
    a->_stamp = t.changeStamp();
  }
}

int Navigation::AvoidanceOf(const NavMeshAgent& a) const {
  const Camera* eye = _avoidFull > 0 ? Camera::main() : nullptr;
  return eye ? AvoidanceAt(glm::distance(eye->transform().position(), a.transform().position())) : kAvoidFull;
}

int Navigation::AvoidanceAt(float distance) const {
  if (_avoidFull <= 0) return kAvoidFull;
  return distance < _avoidFull ? kAvoidFull : distance < _avoidReduced ? kAvoidReduced : kAvoidCoarse;
}

void Navigation::UpdateAvoidance() {
  // An eighth of the agents a frame: a walker covers about a unit in the frames between.
  constexpr uint64_t kEvery = 8;
  const uint64_t phase = _avoidFrame++ % kEvery;
  const Camera* camera = _avoidFull > 0 ? Camera::main() : nullptr;
  const Vec3 eye = camera ? camera->transform().position() : Vec3(0);
  for (size_t i = static_cast<size_t>(phase); i < _agents.size(); i += kEvery) {
    NavMeshAgent* a = _agents[i];
    if (a->_crowdIndex < 0) continue;
    const Vec3 at = a->transform().position();
    a->_cell = CellOf(at);
    const int level = camera ? AvoidanceAt(glm::distance(eye, at)) : kAvoidFull;
    if (level == a->_avoidance) continue;
    a->_avoidance = level;
    AgentParamsChanged(a);
  }
}

// ---------------------------------------------------------------- far agents' frames

uint32_t Navigation::CellOf(const Vec3& p) {
  // Cells wider than an agent's neighbour range, so most neighbours share one; the hash only
  // has to keep a cell's agents together when they are sorted by it.
  constexpr float kCell = 24;
  const auto x = static_cast<uint32_t>(static_cast<int32_t>(std::floor(p.x / kCell)));
  const auto z = static_cast<uint32_t>(static_cast<int32_t>(std::floor(p.z / kCell)));
  return (x * 73856093u) ^ (z * 19349663u);
}

// Detour moves the agents it finds active; the far agents outside this frame's slice are
// switched off for the calls and on again after them (a free slot is one switched off).
void Navigation::SetCrowdActive(CrowdPass pass) {
  for (NavMeshAgent* a : _agents) {
    if (a->_crowdIndex < 0) continue;
    const bool on = pass == CrowdPass::All || (pass == CrowdPass::Near ? a->_slice < 0 : a->_slice == _phase);
    _crowd->getEditableAgent(a->_crowdIndex)->active = on;
  }
  for (NavMeshObstacle* o : _obstacles) {
    if (o->_crowdIndex >= 0) _crowd->getEditableAgent(o->_crowdIndex)->active = pass != CrowdPass::FarSlice;
  }
}

bool Navigation::Sliceable(const NavMeshAgent& a) const {
  return a._avoidance == kAvoidCoarse && !a._requestQueued && !Pending(*_crowd->getAgent(a._crowdIndex));
}

// At the start of each round of slices the far agents are dealt out: in order of their ground
// cell, cut into runs of equal length, so every frame moves as many of them and neighbours
// mostly share a slice. Within the round an agent keeps its slice (so it moves once a round)
// unless it stops being far; one that becomes far moves every frame until the next deal.
void Navigation::DealSlices() {
  _dealt.clear();
  for (size_t i = 0; i < _agents.size(); ++i) {
    NavMeshAgent* a = _agents[i];
    a->_slice = -1;
    if (a->_crowdIndex >= 0 && Sliceable(*a)) _dealt.emplace_back(a->_cell, static_cast<uint32_t>(i));
  }
  _farCount = static_cast<int>(_dealt.size());
  if (_phase < 0 || _dealt.empty()) return;
  std::sort(_dealt.begin(), _dealt.end());
  const size_t run = (_dealt.size() + static_cast<size_t>(_slices) - 1) / static_cast<size_t>(_slices);
  for (size_t k = 0; k < _dealt.size(); ++k) _agents[_dealt[k].second]->_slice = static_cast<int>(k / run);
}

void Navigation::UpdateCrowd(float dt) {
  // As many slices as the budget needs (from the last count of far agents); one slice moves a
  // frame, over the time since it last moved. An agent waiting for a path moves every frame:
  // Detour drops a path result that is not collected within two updates.
  const int slices = _farPerFrame > 0 ? std::clamp((_farCount + _farPerFrame - 1) / _farPerFrame, 1, _maxSlices) : 1;
  if (slices != _slices) {
    _slices = slices;
    _sliceFrame = 0;
  }
  for (float& t : _sliceTime) t += dt;
  _phase = _slices > 1 ? static_cast<int>(_sliceFrame++ % static_cast<uint64_t>(_slices)) : -1;
  if (_phase <= 0) {
    DealSlices();
  } else {
    int far = 0;
    for (NavMeshAgent* a : _agents) {
      if (a->_crowdIndex < 0) continue;
      const bool sliceable = Sliceable(*a);
      far += sliceable ? 1 : 0;
      if (!sliceable) a->_slice = -1;
    }
    _farCount = far;
  }
  int inPhase = 0;
  for (const NavMeshAgent* a : _agents) inPhase += a->_slice >= 0 && a->_slice == _phase ? 1 : 0;
  UpdateHolds();
  SyncObstacles(dt);
  float sliceDt = 0;
  if (_phase < 0) {
    _crowd->update(dt, nullptr);
  } else {
    sliceDt = std::min(_sliceTime[_phase], dt * static_cast<float>(_slices));
    _sliceTime[_phase] = 0;
    if (inPhase > 0) {
      SetCrowdActive(CrowdPass::FarSlice);
      _crowd->update(sliceDt, nullptr);
    }
    SetCrowdActive(CrowdPass::Near);
    _crowd->update(dt, nullptr);
    SetCrowdActive(CrowdPass::All);
  }
  MoveTransforms(dt, sliceDt);
}

void Navigation::AfterUpdate(float dt) {
  if (_crowd) {
    // An agent whose transform was moved by hand continues from where it was put.
    for (NavMeshAgent* a : _agents) {
      if (a->_crowdIndex < 0 || a->transform().changeStamp() == a->_stamp) continue;
      const dtCrowdAgent* ag = _crowd->getAgent(a->_crowdIndex);
      bool hadTarget = ag->targetState != DT_CROWDAGENT_TARGET_NONE && ag->targetState != DT_CROWDAGENT_TARGET_FAILED;
      if (Place(a, a->transform().position()) && hadTarget) RequestDestination(a);
    }
    StartRequests();
    if (dt > 0) {
      UpdateAvoidance();
      UpdateCrowd(dt);
    }
  }
  if (_debugDraw) DrawDebug();
}

}  // namespace vigil
