#include "MeshBuilder.h"

#include <cmath>
#include <cstdio>

namespace citygen {

std::string Num(double v) {
  double r = std::round(v * 100.0) / 100.0;
  if (r == 0) r = 0;  // no "-0"
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", r);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

void MeshBuilder::Begin(int slot) {
  if (slot == _slot) return;
  CloseSlot();
  // Empty sub-meshes keep the slot numbering aligned with the renderer's materials.
  while (static_cast<int>(_subMeshes.size()) < slot) _subMeshes.push_back({static_cast<uint32_t>(_indices.size()), 0});
  _slot = slot;
  _slotStart = static_cast<uint32_t>(_indices.size());
}

void MeshBuilder::CloseSlot() {
  if (_slot < 0) return;
  _subMeshes.push_back({_slotStart, static_cast<uint32_t>(_indices.size()) - _slotStart});
  _slot = -1;
}

uint32_t MeshBuilder::Vertex(V3 p, Rgba c) {
  _positions.push_back(p);
  _colors.push_back(c);
  return static_cast<uint32_t>(_positions.size() - 1);
}

void MeshBuilder::Quad(V3 a, V3 b, V3 c, V3 d, Rgba color) {
  if (_slot < 0) Begin(0);
  uint32_t ia = Vertex(a, color), ib = Vertex(b, color), ic = Vertex(c, color), id = Vertex(d, color);
  // The game's world is left-handed: a face whose right-handed normal (b-a)x(c-a) points out is
  // clockwise seen from the front there, so the triangles are emitted the other way round.
  _indices.insert(_indices.end(), {ia, ic, ib, ia, id, ic});
}

void MeshBuilder::Box(V3 n, V3 x, Rgba c, bool bottom) {
  // Each face's right-handed normal points out of the box.
  Quad({n.x, x.y, n.z}, {n.x, x.y, x.z}, {x.x, x.y, x.z}, {x.x, x.y, n.z}, c);  // +Y
  Quad({n.x, n.y, x.z}, {x.x, n.y, x.z}, {x.x, x.y, x.z}, {n.x, x.y, x.z}, c);  // +Z
  Quad({x.x, n.y, n.z}, {n.x, n.y, n.z}, {n.x, x.y, n.z}, {x.x, x.y, n.z}, c);  // -Z
  Quad({x.x, n.y, x.z}, {x.x, n.y, n.z}, {x.x, x.y, n.z}, {x.x, x.y, x.z}, c);  // +X
  Quad({n.x, n.y, n.z}, {n.x, n.y, x.z}, {n.x, x.y, x.z}, {n.x, x.y, n.z}, c);  // -X
  if (bottom) Quad({n.x, n.y, n.z}, {x.x, n.y, n.z}, {x.x, n.y, x.z}, {n.x, n.y, x.z}, c);
}

void MeshBuilder::FaceRect(int normal, V3 o, double w, double h, Rgba c) {
  const double hw = w / 2, y0 = o.y - h / 2, y1 = o.y + h / 2;
  switch (normal) {
    case 0:  // +X: width along -Z to +Z seen from outside is right to left; front is +X
      Quad({o.x, y0, o.z + hw}, {o.x, y0, o.z - hw}, {o.x, y1, o.z - hw}, {o.x, y1, o.z + hw}, c);
      break;
    case 1:  // -X
      Quad({o.x, y0, o.z - hw}, {o.x, y0, o.z + hw}, {o.x, y1, o.z + hw}, {o.x, y1, o.z - hw}, c);
      break;
    case 2:  // +Z
      Quad({o.x - hw, y0, o.z}, {o.x + hw, y0, o.z}, {o.x + hw, y1, o.z}, {o.x - hw, y1, o.z}, c);
      break;
    default:  // -Z
      Quad({o.x + hw, y0, o.z}, {o.x - hw, y0, o.z}, {o.x - hw, y1, o.z}, {o.x + hw, y1, o.z}, c);
      break;
  }
}

std::string MeshBuilder::ToJson() const {
  std::vector<std::array<uint32_t, 2>> subs = _subMeshes;
  if (_slot >= 0) subs.push_back({_slotStart, static_cast<uint32_t>(_indices.size()) - _slotStart});
  std::string s;
  s.reserve(_positions.size() * 60 + _indices.size() * 6 + 64);
  s += "{\"positions\":[";
  for (size_t i = 0; i < _positions.size(); ++i) {
    if (i) s += ',';
    s += Num(_positions[i].x) + ',' + Num(_positions[i].y) + ',' + Num(_positions[i].z);
  }
  s += "],\n\"colors\":[";
  for (size_t i = 0; i < _colors.size(); ++i) {
    if (i) s += ',';
    s += Num(_colors[i].r) + ',' + Num(_colors[i].g) + ',' + Num(_colors[i].b) + ',' + Num(_colors[i].a);
  }
  s += "],\n\"indices\":[";
  for (size_t i = 0; i < _indices.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(_indices[i]);
  }
  s += "],\n\"subMeshes\":[";
  for (size_t i = 0; i < subs.size(); ++i) {
    if (i) s += ',';
    s += '[' + std::to_string(subs[i][0]) + ',' + std::to_string(subs[i][1]) + ']';
  }
  s += "]}\n";
  return s;
}

}  // namespace citygen
