#pragma once
// Builds small meshes for the mesh file format (positions, normals, uvs, colors, indices,
// sub-meshes) from boxes, slanted boxes and cylinders with flat faces.
#include <array>
#include <vector>

#include "Json.h"

namespace chargen {

class MeshBuilder {
 public:
  // Faces added from now on go to sub-mesh `index` (sub-meshes are written in index order).
  void SetSubMesh(int index);
  void SetColor(Rgb c) { _color = c; }

  void Box(V3 center, V3 size);
  // A hexahedron from its 8 corners: bottom face (y low) -x-z, +x-z, +x+z, -x+z, then the top
  // face in the same order. Faces are flat; `skipBottom` leaves the bottom face out.
  void Hex(const std::array<V3, 8>& c, bool skipBottom = false);
  // A cylinder along X (a wheel): centre, radius, width, segments.
  void CylinderX(V3 center, double radius, double width, int segments);
  // A quad facing `normal` (corners counter-clockwise seen from that side).
  void Quad(V3 a, V3 b, V3 c, V3 d);

  Json ToJson() const;

 private:
  struct Vertex {
    V3 p, n;
    double u, v;
    Rgb c;
  };
  void Face(const std::vector<V3>& corners);  // convex polygon, counter-clockwise from outside
  std::vector<Vertex> _verts;
  std::vector<std::vector<uint32_t>> _indices;  // per sub-mesh
  int _sub = 0;
  Rgb _color;
};

}  // namespace chargen
