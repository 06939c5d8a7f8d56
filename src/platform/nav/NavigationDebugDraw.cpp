// Debug drawing of Navigation: polygon outlines coloured by area, and each agent's path.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"

namespace vigil {
namespace {

Color AreaColor(int area) {
  switch (area) {
    case NavArea::Sidewalk: return {0.2f, 0.8f, 1.f};
    case NavArea::Crossing: return {1.f, 1.f, 1.f};
    case NavArea::Road: return {0.9f, 0.4f, 0.1f};
    default: return {0.3f, 0.9f, 0.3f};
  }
}

// Views three consecutive floats in place as a Vec3 without copying, so the result is usable only
// while the array behind the pointer lives.
const Vec3& V(const float* p) { return *reinterpret_cast<const Vec3*>(p); }

}  // namespace

void Navigation::DrawDebug() {
  DebugLines& lines = DebugLines::Get();
  if (!lines.enabled()) return;
  std::vector<DebugLine>& out = lines.Channel("navigation");
  // Cleared ahead of the mesh test, so that lines of an earlier frame do not stay on show once
  // there is no mesh.
  out.clear();
  if (!_mesh) return;
  // The outlines are cached, as walking every tile is needed only after the mesh changes; other
  // frames just copy _meshLines.
  if (_meshLinesDirty) {
    _meshLines.clear();
    const dtNavMesh& mesh = *_mesh;
    const Vec3 lift(0, 0.05f, 0);  // above the ground it lies on
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
      const dtMeshTile* tile = mesh.getTile(i);
      // Tile slots run up to the maximum, and a slot not in use has no header.
      if (!tile || !tile->header) continue;
      for (int p = 0; p < tile->header->polyCount; ++p) {
        const dtPoly& poly = tile->polys[p];
        if (poly.getType() != DT_POLYTYPE_GROUND) continue;
        Color c = AreaColor(poly.getArea());
        // Each edge joins a vertex to the next and the last wraps to the first: with 4 vertices, v
        // = 3 pairs 3 with (3 + 1) % 4 = 0.
        for (int v = 0; v < poly.vertCount; ++v) {
          const float* a = &tile->verts[poly.verts[v] * 3];
          const float* b = &tile->verts[poly.verts[(v + 1) % poly.vertCount] * 3];
          _meshLines.push_back({V(a) + lift, V(b) + lift, c});
        }
      }
    }
    _meshLinesDirty = false;
  }
  out = _meshLines;
  const Color pathColor(1, 0.2f, 0.8f);
  for (NavMeshAgent* a : _agents) {
    if (a->_crowdIndex < 0) continue;
    const dtCrowdAgent* ag = _crowd->getAgent(a->_crowdIndex);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
    constexpr int kMax = 32;
    float pts[kMax * 3];
    int n = 0;
    // At most kMax corners are written, so a longer path is drawn only in part; with n at 0 the
    // loop below draws nothing.
    _query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(), pts,
                             nullptr, nullptr, &n, kMax);
    Vec3 prev = V(ag->npos);
    for (int i = 0; i < n; ++i) {
      out.push_back({prev + Vec3(0, 0.1f, 0), V(&pts[i * 3]) + Vec3(0, 0.1f, 0), pathColor});
      prev = V(&pts[i * 3]);
    }
  }
}

}  // namespace vigil
