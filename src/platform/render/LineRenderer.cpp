/*
 * Gives access to a line's points, their world-space form and the box around them. WorldPositions
 * is the one place that applies useWorldSpace, and bounds builds on it, so both modes yield a
 * world box.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace vigil {

void LineRenderer::SetPosition(int index, const Vec3& p) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " outside 0.." +
               std::to_string(positionCount() - 1) + " on '" + name() + "'");
    return;
  }
  positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  // Unlike SetPosition, a bad index is not logged and reads as the origin.
  if (index < 0 || index >= positionCount()) return Vec3(0);
  return positions[static_cast<size_t>(index)];
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions;
  std::vector<Vec3> out;
  out.reserve(positions.size());
  for (const Vec3& p : positions) out.push_back(transform().TransformPoint(p));
  return out;
}

Bounds LineRenderer::bounds() const {
  Bounds b;
  // The strip turns with the camera, so each point is padded on every axis by half the wider end:
  // widths 0.2 and 0.6 pad by 0.3. With no points the box stays empty.
  float w = std::max(startWidth, endWidth) * 0.5f;
  for (const Vec3& p : WorldPositions()) {
    b.Encapsulate(p - Vec3(w));
    b.Encapsulate(p + Vec3(w));
  }
  return b;
}

void LineRenderer::Reflect(ClassBuilder& b) {
  // Adds the inherited renderer fields, which would otherwise be missing here.
  Renderer::Reflect(b);
  b.Field("positions", &LineRenderer::positions)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

}  // namespace vigil
