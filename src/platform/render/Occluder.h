#pragma once
// Occlusion culling for the street view. An `Occluder` marks a solid box of a static object (a
// building): nothing behind it can be seen. Each frame the renderer draws the nearest of them
// into a small depth picture on the CPU (OcclusionBuffer) and leaves out the city's chunks and
// the characters and meshes whose bounds lie wholly behind it: their triangles would all fail
// the depth test. Conservative: a pixel of the picture counts as covered only where a box's
// face covers all of it, at the farthest depth the face has over it, and a thing is left out
// only when every pixel its bounds could reach is covered nearer than its nearest corner.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace vigil {

class ClassBuilder;

class Occluder : public Component {
 public:
  static void Reflect(ClassBuilder& b);
  // The solid box in the object's space (scene data "center", "size").
  Vec3 center{0};
  Vec3 size{1};
  // The box in world space; false when the object is turned other than about its vertical
  // axis by whole quarter turns (its box would not be axis-aligned) or the box is empty.
  bool WorldBox(Bounds& out) const;
};

class OcclusionBuffer {
 public:
  static constexpr int kWidth = 128, kHeight = 72;
  // Starts a frame: `viewProj` of the camera (the screen's aspect).
  void Begin(const Mat4& viewProj);
  // Draws the faces of a solid box that face the eye at `eye`.
  void AddBox(const Bounds& box, const Vec3& eye);
  // Whether any of `b` could be seen past the boxes drawn this frame.
  bool Visible(const Bounds& b) const;
  bool empty() const { return _boxes == 0; }

 private:
  // A convex polygon in clip space, clipped to the near plane, drawn at its farthest depth.
  void AddPolygon(const Vec4* clip, int n);
  Mat4 _viewProj{1};
  std::vector<float> _depth;  // NDC depth a pixel is covered at (1: not covered)
  int _boxes = 0;
};

}  // namespace vigil
