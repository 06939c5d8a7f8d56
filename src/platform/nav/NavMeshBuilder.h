#pragma once
// Builds a tiled navigation mesh with Recast from the scene's navigation-static geometry: the
// enabled solid colliders and the INavMeshSource meshes of active static objects, each with the
// area of its nearest NavMeshModifier (Walkable without one). Where surfaces of different areas
// meet within a step's height (a sidewalk slab on a road), sidewalks win over crossings,
// crossings over roads, roads over plain walkable ground.
#include <DetourNavMesh.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace vigil {

class Engine;

// Units: world units and degrees; cell counts where named.
struct NavBuildSettings {
  float cellSize = 0.3f;
  float cellHeight = 0.2f;
  float agentHeight = 2.0f;
  float agentRadius = 0.3f;    // walls are kept this far from the mesh edge
  float agentMaxClimb = 0.4f;  // kerbs up to this height are stepped over
  float agentMaxSlope = 45;
  int tileSize = 64;  // cells per tile side
  float maxEdgeLength = 12;
  float maxSimplificationError = 1.3f;
  int minRegionSize = 8;     // cells per side of the smallest island kept
  int mergeRegionSize = 20;  // cells per side below which regions merge
  float detailSampleDistance = 6;   // in cells
  float detailSampleMaxError = 1;   // in cell heights
};

struct NavGeometry {
  std::vector<float> verts;          // x, y, z world
  std::vector<int> tris;             // three vertex indices each
  std::vector<unsigned char> areas;  // NavArea per triangle
  Vec3 bmin{0}, bmax{0};

  size_t triangleCount() const { return areas.size(); }
  void Add(const std::vector<Vec3>& v, const std::vector<uint32_t>& idx, int area);
  // Identifies the build: same geometry and settings, same mesh.
  uint64_t Hash(const NavBuildSettings& s) const;
};

// A built mesh as tile blobs, ready to load into any number of dtNavMesh instances.
struct BakedNavMesh {
  dtNavMeshParams params{};
  std::vector<std::vector<unsigned char>> tiles;
  int polyCount = 0;
};

class NavMeshBuilder {
 public:
  static NavGeometry Gather(const Engine& engine);
  // Null (logged) when the geometry has no walkable surface or Recast fails. Tiles build on
  // `threads` threads (0: one per core); the result does not depend on the number.
  static std::shared_ptr<const BakedNavMesh> Build(const NavGeometry& g, const NavBuildSettings& s, int threads = 0);
};

}  // namespace vigil
