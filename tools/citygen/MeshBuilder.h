#pragma once
// Triangle meshes for the city, in the game's mesh-file format (positions, vertex colours,
// indices, sub-meshes; normals are left to the loader, which computes them per face because
// no vertex is shared between faces). Units: world units; +X right, +Y up, +Z forward.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace citygen {

struct V3 {
  double x = 0, y = 0, z = 0;
};
struct Rgba {
  double r = 1, g = 1, b = 1, a = 1;
};

class MeshBuilder {
 public:
  // Sub-meshes are filled one at a time, in slot order: Begin(slot) must not go backwards.
  void Begin(int slot);
  // A quad a-b-c-d whose front is the side (b-a)x(c-a) points to (right-handed cross product).
  void Quad(V3 a, V3 b, V3 c, V3 d, Rgba color);
  // A box from min to max; `bottom` includes the face towards -Y.
  void Box(V3 min, V3 max, Rgba color, bool bottom = false);
  // Window-like rectangle on the face of an axis-aligned box: `normal` one of the four
  // horizontal axes (+X 0, -X 1, +Z 2, -Z 3), `centre` on the face plane, width along the face.
  void FaceRect(int normal, V3 centre, double width, double height, Rgba color);

  size_t triangleCount() const { return _indices.size() / 3; }
  bool empty() const { return _indices.empty(); }
  // The mesh file text.
  std::string ToJson() const;

 private:
  uint32_t Vertex(V3 p, Rgba c);
  void CloseSlot();
  std::vector<V3> _positions;
  std::vector<Rgba> _colors;
  std::vector<uint32_t> _indices;
  std::vector<std::array<uint32_t, 2>> _subMeshes;  // first index, count
  int _slot = -1;
  uint32_t _slotStart = 0;
};

// Shortest text for a value rounded to 2 decimals ("3", "0.15", "-12.5").
std::string Num(double v);

}  // namespace citygen
