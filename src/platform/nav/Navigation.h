#pragma once
// The navigation mesh and crowd of the current engine. When a scene has loaded (after its
// Awake/OnEnable pass) the mesh is built from the scene's navigation-static geometry
// (NavMeshBuilder), or taken from the cache when the same geometry was built before in this
// run, and every enabled agent is placed on it. Agents move in AfterUpdate with the scaled
// frame time (none while the time scale is 0).
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/physics/DebugLines.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace vigil {

class NavMeshAgent;
class NavMeshObstacle;

class Navigation final : public EngineSystem {
 public:
  Navigation();
  ~Navigation() override;
  static Navigation& Get();  // the current engine's (one of the fixed set, platform/Systems.h)

  // Build settings for the next build; call before the scene loads.
  NavBuildSettings& settings() { return _settings; }
  // Agents the crowd can hold at once (default 512); takes effect at the next build.
  void SetMaxAgents(int n) { _maxAgents = n; }
  // Path requests started per frame; the rest wait (pathPending) for later frames.
  void SetRequestsPerFrame(int n) { _requestsPerFrame = n < 1 ? 1 : n; }

  // Rebuilds (or re-takes from the cache or the scene's bake) the mesh from the current scene now.
  void Rebuild();
  // Low memory: meshes kept from earlier scenes of this run go (the one in use stays).
  size_t ReleaseRebuildable() override;
  bool hasMesh() const { return _mesh != nullptr; }
  int buildCount() const { return _builds; }  // Recast builds this run (cache hits and bakes excluded)
  int bakeLoads() const { return _bakeLoads; }  // meshes taken from a bake file this run

  // Bakes: "<folder>/<scene name>.navbake", read when a scene's mesh is not in the cache and
  // used when its key matches the scene's geometry and settings (else the mesh is built and a
  // line logged). The folder defaults to kBakeFolder under the assets; a real path overrides.
  static constexpr const char* kBakeFolder = "gen/nav";
  void SetBakeFolder(std::string dir) { _bakeFolder = std::move(dir); }
  void SetReadBakes(bool on) { _readBakes = on; }  // off: always build (the bake tool)
  std::string BakePath() const;  // of the active scene; empty when there is none
  // The mesh in use and the key of the geometry it was made for (null / 0 without a mesh).
  std::shared_ptr<const BakedNavMesh> bakedMesh() const { return _baked; }
  uint64_t meshKey() const { return _baked ? _key : 0; }
  int polyCount() const;
  int agentCount() const;  // agents placed on the mesh now

  // Nearest point of the mesh to `p` within `halfExtents`, walkable for `areaMask`; false if none.
  bool SamplePosition(const Vec3& p, Vec3& onMesh, uint32_t areaMask = ~0u, Vec3 halfExtents = Vec3(1, 2, 1)) const;
  // Area of the polygon nearest `p`, -1 when none within reach.
  int AreaAt(const Vec3& p) const;

  // Avoidance by distance from the main camera (the player's view of the hero): agents nearer
  // than `full` dodge each other at the crowd's full quality, those up to `reduced` with a
  // smaller velocity search, those beyond with the coarsest one. Each agent's level is
  // revisited every few frames. `full` <= 0 gives every agent full quality. Defaults 20 and 45
  // world units.
  void SetAvoidanceLod(float full, float reduced) {
    _avoidFull = full;
    _avoidReduced = reduced;
  }
  // Far agents (beyond `reduced`) share a budget: about `perFrame` of them move in a frame, each
  // over the time since it last moved, so each moves every frame to every `maxInterval`th
  // frame as their number grows. They are dealt out in order of their ground cells, so
  // neighbours mostly move together and still avoid each other. An agent waiting for a path
  // moves every frame. Defaults 52 and 8; `perFrame` <= 0 moves every agent every frame.
  void SetFarBudget(int perFrame, int maxInterval) {
    _farPerFrame = perFrame;
    _maxSlices = std::clamp(maxInterval, 1, kMaxSlices);
  }
  int farInterval() const { return _slices; }  // frames between a far agent's moves now
  enum Avoidance { kAvoidFull = 0, kAvoidReduced = 1, kAvoidCoarse = 2 };  // crowd avoidance slots
  int AvoidanceOf(const NavMeshAgent& a) const;  // by the main camera now
  int AvoidanceAt(float distance) const;

  // Debug drawing of the mesh (by area) and agent paths into DebugLines ("navigation").
  void SetDebugDraw(bool on) { _debugDraw = on; }

  dtCrowd* crowd() { return _crowd; }
  dtNavMeshQuery* query() { return _query; }

  // ---- EngineSystem ----
  void AfterUpdate(float dt) override;
  void SceneUnloading() override;
  void SceneLoaded() override;

  // ---- used by NavMeshAgent ----
  void AddAgent(NavMeshAgent* a);
  void RemoveAgent(NavMeshAgent* a);
  bool RequestDestination(NavMeshAgent* a);
  bool WarpAgent(NavMeshAgent* a, const Vec3& p);
  void ResetPath(NavMeshAgent* a);
  void AgentParamsChanged(NavMeshAgent* a);
  float RemainingDistance(const NavMeshAgent* a) const;
  bool IsOnMesh(const NavMeshAgent* a);  // builds the mesh first when this scene has none yet

  // ---- used by NavMeshObstacle ----
  void AddObstacle(NavMeshObstacle* o);
  void RemoveObstacle(NavMeshObstacle* o);

 private:
  void DropMesh();
  void EnsureMesh();
  std::shared_ptr<const BakedNavMesh> LoadBake(uint64_t key);
  bool Place(NavMeshAgent* a, const Vec3& p);
  void Unplace(NavMeshAgent* a);
  int FilterSlot(uint32_t areaMask);
  void FillParams(const NavMeshAgent& a, void* params) const;
  void StartRequests();
  void UpdateHolds();
  void SyncObstacles(float dt);
  void UnplaceObstacle(NavMeshObstacle* o);
  void MoveTransforms(float dt, float sliceDt);
  void UpdateAvoidance();
  void UpdateCrowd(float dt);
  bool Sliceable(const NavMeshAgent& a) const;
  void DealSlices();
  enum class CrowdPass { FarSlice, Near, All };
  void SetCrowdActive(CrowdPass pass);
  static uint32_t CellOf(const Vec3& p);
  void DrawDebug();

  NavBuildSettings _settings;
  int _maxAgents = 512;
  float _placeClimb = 0;  // the mesh's climb height, m: how far above or below a placement looks
  int _requestsPerFrame = 16;
  float _avoidFull = 20, _avoidReduced = 45;
  uint64_t _avoidFrame = 0;
  static constexpr int kMaxSlices = 8;
  int _farPerFrame = 52, _maxSlices = kMaxSlices;
  int _slices = 1;          // frames between a far agent's moves this frame
  int _phase = -1;          // the far slice that moves this frame; -1: none
  int _farCount = 0;        // far agents sliced last frame
  uint64_t _sliceFrame = 0;
  float _sliceTime[kMaxSlices] = {};  // game time since each slice last moved
  std::vector<std::pair<uint32_t, uint32_t>> _dealt;  // far agents by (cell, index in _agents)
  std::map<uint64_t, std::shared_ptr<const BakedNavMesh>> _cache;
  std::shared_ptr<const BakedNavMesh> _baked;
  dtNavMesh* _mesh = nullptr;
  dtNavMeshQuery* _query = nullptr;
  dtCrowd* _crowd = nullptr;
  std::vector<uint32_t> _filterMasks;  // crowd filter slot -> area mask
  std::vector<NavMeshAgent*> _agents;  // enabled agents, on the mesh or not
  std::vector<NavMeshAgent*> _requests;  // waiting for a path request, oldest first
  std::vector<NavMeshObstacle*> _obstacles;  // enabled obstacles, in the crowd or not
  bool _obstaclesPlaced = false;             // some obstacle was in the crowd last frame
  int _builds = 0;
  int _bakeLoads = 0;
  uint64_t _key = 0;
  std::string _bakeFolder;
  bool _readBakes = true;
  bool _debugDraw = false;
  bool _meshLinesDirty = true;
  std::vector<DebugLine> _meshLines;
  enum class MeshState { NotTried, Built, None };
  MeshState _state = MeshState::NotTried;
};

}  // namespace vigil
