/*
 * Turns the static triangles of a scene into Detour tile blobs. Gather collects them into a
 * NavGeometry, Hash gives that geometry a key, and Build derives one Recast configuration and runs
 * BuildTile over a grid of tiles on several threads. The threads only read the geometry and
 * configuration, and each writes just the result slot of the tile it claimed, so they need no
 * lock. The slots are gathered in tile order after the join.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavArea.h"
#include "platform/nav/NavMeshModifier.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/Collider.h"

namespace vigil {
namespace {

// Recast keeps the larger area code where two surfaces merge, so codes are ranked by which
// surface should win; Detour gets the NavArea value back.
constexpr unsigned char kRecastCode[NavArea::Count] = {1, RC_NULL_AREA, 2, 5, 4, 3};

// The inverse of kRecastCode: code 5 gives area 3. The null code is skipped because one area maps
// to it, and an unknown code falls back to Walkable.
int AreaFromCode(unsigned char code) {
  for (int a = 0; a < NavArea::Count; ++a) {
    if (kRecastCode[a] == code && code != RC_NULL_AREA) return a;
  }
  return NavArea::Walkable;
}

const NavMeshModifier* ModifierOf(const GameObject& go) {
  // Starts at the object itself and climbs to the root, so the nearest modifier wins.
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    if (auto* m = t->gameObject().GetComponent<NavMeshModifier>()) return m;
  }
  return nullptr;
}

// FNV-1a. `h` carries over from call to call, so both the order of the calls and the order of the
// bytes change the result.
void HashBytes(uint64_t& h, const void* data, size_t n) {
  auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
}

// Tiles build on worker threads, so Recast's errors are kept and logged by the caller.
class Context final : public rcContext {
 public:
  // With false, Recast would not call doLog and the errors would be lost.
  Context() : rcContext(true) {}
  std::vector<std::string> errors;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int) override {
    if (category == RC_LOG_ERROR) errors.push_back(std::string("navigation mesh: ") + msg);
  }
};

// Shared by all worker threads and not changed once they start; BuildTile copies `cfg` before
// setting its own bounds.
struct TileJob {
  const NavGeometry* geo;
  const NavBuildSettings* s;
  rcConfig cfg;
  std::vector<float> triMinMax;  // per triangle: minx, minz, maxx, maxz
};

// One tile, as in Recast's tiled sample: rasterise the triangles touching the tile (plus a
// border), filter, erode by the agent radius, partition, trace contours, make polygons.
bool BuildTile(Context& ctx, const TileJob& job, int tx, int ty, std::vector<unsigned char>& out, int& polys) {
  rcConfig cfg = job.cfg;
  const float tileWorld = cfg.tileSize * cfg.cs;
  // The border gives erosion and regions the neighbours' geometry, so edges match across tiles.
  // With the default settings a tile is 19.2 units and the border 4 cells (1.2 units), so tile 1
  // rasterises from 18.0 to 39.6 units past `bmin.x`.
  cfg.bmin[0] = job.geo->bmin.x + tx * tileWorld - cfg.borderSize * cfg.cs;
  cfg.bmin[2] = job.geo->bmin.z + ty * tileWorld - cfg.borderSize * cfg.cs;
  cfg.bmax[0] = job.geo->bmin.x + (tx + 1) * tileWorld + cfg.borderSize * cfg.cs;
  cfg.bmax[2] = job.geo->bmin.z + (ty + 1) * tileWorld + cfg.borderSize * cfg.cs;
  cfg.bmin[1] = job.geo->bmin.y;
  cfg.bmax[1] = job.geo->bmax.y;

  std::vector<int> tris;
  std::vector<unsigned char> codes;
  const NavGeometry& g = *job.geo;
  // A normal's y is the cosine of the slope, so a larger y is a flatter face: 45 degrees gives
  // about 0.707.
  const float walkableThr = std::cos(job.s->agentMaxSlope * math::kDeg2Rad);
  for (size_t i = 0; i < g.triangleCount(); ++i) {
    const float* mm = &job.triMinMax[i * 4];
    if (mm[0] > cfg.bmax[0] || mm[2] < cfg.bmin[0] || mm[1] > cfg.bmax[2] || mm[3] < cfg.bmin[2]) continue;
    const int* t = &g.tris[i * 3];
    tris.insert(tris.end(), t, t + 3);
    const float* a = &g.verts[t[0] * 3];
    const float* b = &g.verts[t[1] * 3];
    const float* c = &g.verts[t[2] * 3];
    float e0[3], e1[3], n[3];
    rcVsub(e0, b, a);
    rcVsub(e1, c, a);
    // Counter-clockwise triangles seen from above get an upward normal; the opposite winding
    // points down and fails the slope test.
    rcVcross(n, e0, e1);
    float len = std::sqrt(rcVdot(n, n));
    // The length test keeps a triangle without area from dividing by zero.
    bool walkable = len > 0 && n[1] / len > walkableThr;
    // Steep triangles are still rasterised, with the null code, so that they block as walls.
    codes.push_back(walkable ? kRecastCode[g.areas[i]] : RC_NULL_AREA);
  }
  if (tris.empty()) return false;

  rcHeightfield* hf = rcAllocHeightfield();
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  bool ok = false;
  // Runs once; any `break` lands on the frees below, which accept the pointers still null.
  do {
    if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) break;
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), static_cast<int>(g.verts.size() / 3), tris.data(), codes.data(),
                              static_cast<int>(codes.size()), *hf, cfg.walkableClimb)) {
      break;
    }
    // Comes before the ledge filter because it makes spans walkable again, which would undo ledges
    // already rejected.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    chf = rcAllocCompactHeightfield();
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) break;
    // Erosion must precede the distance field and the regions, which are computed from the
    // shrunken area.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) break;
    if (!rcBuildDistanceField(&ctx, *chf)) break;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) break;
    cset = rcAllocContourSet();
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) break;
    if (cset->nconts == 0) break;
    pmesh = rcAllocPolyMesh();
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) break;
    dmesh = rcAllocPolyMeshDetail();
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) break;
    if (pmesh->nverts >= 0xffff || pmesh->npolys == 0) break;
    for (int i = 0; i < pmesh->npolys; ++i) {
      int area = AreaFromCode(pmesh->areas[i]);
      pmesh->areas[i] = static_cast<unsigned char>(area);
      // The flag is the area's bit, tested against an agent's area mask: area 3 gets flag 8. The
      // flags are 16 bits wide, so areas must stay below 16.
      pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }
    dtNavMeshCreateParams p;
    std::memset(&p, 0, sizeof p);
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // World units here, unlike the cell counts in `cfg`.
    p.walkableHeight = job.s->agentHeight;
    p.walkableRadius = job.s->agentRadius;
    p.walkableClimb = job.s->agentMaxClimb;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    // Recast has taken the border off these bounds, so neighbouring tiles meet edge to edge; those
    // in `cfg` would overlap.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) break;
    // Copied so that the blob does not depend on Detour's allocator, which must free its own
    // buffer.
    out.assign(data, data + size);
    dtFree(data);
    polys = pmesh->npolys;
    ok = true;
  } while (false);
  rcFreeHeightField(hf);
  rcFreeCompactHeightfield(chf);
  rcFreeContourSet(cset);
  rcFreePolyMesh(pmesh);
  rcFreePolyMeshDetail(dmesh);
  return ok;
}

}  // namespace

void NavGeometry::Add(const std::vector<Vec3>& v, const std::vector<uint32_t>& idx, int area) {
  // Leaves before the bounds change, so vertices without triangles do not widen the grid.
  if (v.empty() || idx.size() < 3) return;
  const int base = static_cast<int>(verts.size() / 3);
  // The first mesh starts the box at its own vertex; growing it from the default zero would
  // stretch it to the origin.
  if (areas.empty()) bmin = bmax = v[0];
  for (const Vec3& p : v) {
    verts.insert(verts.end(), {p.x, p.y, p.z});
    bmin = glm::min(bmin, p);
    bmax = glm::max(bmax, p);
  }
  // Indices count from the mesh's own first vertex, so they shift by `base`: with 8 vertices
  // already stored, index 2 becomes 10. One or two left over at the end are dropped.
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    tris.insert(tris.end(), {base + static_cast<int>(idx[i]), base + static_cast<int>(idx[i + 1]),
                             base + static_cast<int>(idx[i + 2])});
    areas.push_back(static_cast<unsigned char>(area));
  }
}

uint64_t NavGeometry::Hash(const NavBuildSettings& s) const {
  uint64_t h = 1469598103934665603ull;
  HashBytes(h, verts.data(), verts.size() * sizeof(float));
  HashBytes(h, tris.data(), tris.size() * sizeof(int));
  HashBytes(h, areas.data(), areas.size());
  // Hashes the raw bytes of the struct. Its members are floats and ints, which leave no padding; a
  // member that adds padding would bring undefined bytes into the key.
  HashBytes(h, &s, sizeof s);
  return h;
}

NavGeometry NavMeshBuilder::Gather(const Engine& engine) {
  NavGeometry g;
  std::vector<Vec3> v;
  std::vector<uint32_t> idx;
  for (auto& o : engine.objects()) {
    if (!o->isStatic() || !o->activeInHierarchy() || o->isDestroyQueued()) continue;
    const NavMeshModifier* mod = ModifierOf(*o);
    if (mod && mod->ignoreFromBuild()) continue;
    const int area = mod ? mod->area() : NavArea::Walkable;
    for (auto& c : o->components()) {
      if (!c->isActiveAndEnabled()) continue;
      v.clear();
      idx.clear();
      // Colliders are tested first, so a component that is also a mesh source adds its triangles
      // once. One that is neither leaves the lists empty, and Add ignores them.
      if (auto* col = dynamic_cast<const Collider*>(c.get())) {
        if (col->isTrigger()) continue;
        col->AppendTriangles(v, idx);
      } else if (auto* src = dynamic_cast<const INavMeshSource*>(c.get())) {
        src->AppendNavTriangles(v, idx);
      }
      g.Add(v, idx, area);
    }
  }
  return g;
}

std::shared_ptr<const BakedNavMesh> NavMeshBuilder::Build(const NavGeometry& g, const NavBuildSettings& s,
                                                          int threads) {
  if (g.triangleCount() == 0) return nullptr;
  TileJob job;
  job.geo = &g;
  job.s = &s;
  rcConfig& cfg = job.cfg;
  std::memset(&cfg, 0, sizeof cfg);
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so clearance is not less than asked: with
  // 0.2 cells, a height of 2.1 takes 11 and a climb of 0.5 takes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = s.maxSimplificationError;
  // Recast wants areas in cells, the settings give sides: 8 becomes 64 and 20 becomes 400.
  cfg.minRegionArea = s.minRegionSize * s.minRegionSize;
  cfg.mergeRegionArea = s.mergeRegionSize * s.mergeRegionSize;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.tileSize;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // Recast takes either 0, for no sampling, or at least 0.9 cells. The default of 6 cells is 1.8
  // units.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

  job.triMinMax.resize(g.triangleCount() * 4);
  for (size_t i = 0; i < g.triangleCount(); ++i) {
    float* mm = &job.triMinMax[i * 4];
    // Starts inside out, so the first vertex sets all four bounds.
    mm[0] = mm[1] = std::numeric_limits<float>::max();
    mm[2] = mm[3] = -std::numeric_limits<float>::max();
    for (int k = 0; k < 3; ++k) {
      const float* p = &g.verts[g.tris[i * 3 + k] * 3];
      mm[0] = std::min(mm[0], p[0]);
      mm[1] = std::min(mm[1], p[2]);
      mm[2] = std::max(mm[2], p[0]);
      mm[3] = std::max(mm[3], p[2]);
    }
  }

  const float tileWorld = cfg.tileSize * cfg.cs;
  // At least one tile, even for geometry with no width. With 19.2 unit tiles, 100 units need 6.
  const int tw = std::max(1, static_cast<int>(std::ceil((g.bmax.x - g.bmin.x) / tileWorld)));
  const int th = std::max(1, static_cast<int>(std::ceil((g.bmax.z - g.bmin.z) / tileWorld)));
  // Tile and polygon numbers share 22 bits of Detour's 32-bit reference, leaving 10 for its salt.
  // A grid of 30 tiles takes 5 bits (32 tiles), leaving 17 for polygons (131072 a tile). At the
  // cap of 14 bits there are 16384 tiles of at most 256 polygons.
  int tileBits = 1;
  while ((1 << tileBits) < tw * th && tileBits < 14) ++tileBits;
  const int polyBits = 22 - tileBits;

  auto baked = std::make_shared<BakedNavMesh>();
  baked->params.orig[0] = g.bmin.x;
  baked->params.orig[1] = g.bmin.y;
  baked->params.orig[2] = g.bmin.z;
  baked->params.tileWidth = tileWorld;
  baked->params.tileHeight = tileWorld;
  baked->params.maxTiles = 1 << tileBits;
  baked->params.maxPolys = 1 << polyBits;
  if (tw * th > baked->params.maxTiles) {
    Log::Error("navigation mesh: the scene is too large for its tiles; raise the tile size");
    return nullptr;
  }
  // Tiles are independent, so they build on several threads; each result keeps its tile's
  // place, so the mesh is the same whatever the number of threads.
  struct TileOut {
    std::vector<unsigned char> data;
    int polys = 0;
    bool ok = false;
    std::vector<std::string> errors;
  };
  std::vector<TileOut> outs(static_cast<size_t>(tw * th));
  std::atomic<int> next{0};
  auto work = [&] {
    // One context per thread, as its error list has no lock.
    Context ctx;
    // Each thread claims the next tile from the shared counter, so a slow tile does not hold up
    // the others.
    for (int i = next++; i < tw * th; i = next++) {
      TileOut& o = outs[static_cast<size_t>(i)];
      o.ok = BuildTile(ctx, job, i % tw, i / tw, o.data, o.polys);
      // The swap also leaves the context with the slot's empty list, ready for the next tile.
      o.errors.swap(ctx.errors);
    }
  };
  // `hardware_concurrency` may return 0 when the count is unknown.
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min(threads, tw * th);
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works too.
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  for (TileOut& o : outs) {
    for (const std::string& e : o.errors) Log::Error(e);
    // A tile without triangles or polygons is simply left out; each blob carries its own grid
    // coordinates, so gaps do no harm.
    if (!o.ok) continue;
    baked->tiles.push_back(std::move(o.data));
    baked->polyCount += o.polys;
  }
  if (baked->tiles.empty()) {
    Log::Error("navigation mesh: no walkable surface in the scene's static geometry");
    return nullptr;
  }
  return baked;
}

}  // namespace vigil
