#pragma once
// A rope or beam: a flat strip through its points, turned to face the camera. Widths in world
// units; colours multiply the material's main colour (no material: unlit white).
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

namespace vigil {

class LineRenderer : public Renderer {
 public:
  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositionCount(int n) { positions.resize(static_cast<size_t>(n < 0 ? 0 : n), Vec3(0)); }
  // Index outside 0..positionCount-1: logged and ignored.
  void SetPosition(int index, const Vec3& p);
  Vec3 GetPosition(int index) const;
  // The points in world space (local ones go through the transform).
  std::vector<Vec3> WorldPositions() const;
  Bounds bounds() const override;

  static void Reflect(ClassBuilder& b);

  std::vector<Vec3> positions{Vec3(0), Vec3(0, 0, 1)};
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  bool useWorldSpace = true;
};

}  // namespace vigil
