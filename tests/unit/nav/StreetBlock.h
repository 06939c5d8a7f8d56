#pragma once
// A generated street block for the navigation tests: a 12 x 12 building, a sidewalk ring 3 wide
// around it (outer half size 9, kerb 0.15 high), a road 40 x 40 under everything, and a crossing
// strip over the road on the east side (x 9..20, z -1.5..1.5).
#include <cstdio>
#include <string>

#include "platform/core/Math.h"
#include "platform/nav/NavArea.h"

namespace vigil::test {

inline std::string StaticBox(const char* name, Vec3 pos, Vec3 size, int area) {
  char buf[320];
  std::snprintf(buf, sizeof buf,
                R"({"name":"%s","static":true,"transform":{"position":[%g,%g,%g]},"components":[{"type":"BoxCollider","size":[%g,%g,%g]},{"type":"NavMeshModifier","area":%d}]})",
                name, pos.x, pos.y, pos.z, size.x, size.y, size.z, area);
  return buf;
}

inline std::string StreetBlock() {
  const float kerb = 0.15f;
  std::string s = StaticBox("Road", {0, -0.5f, 0}, {40, 1, 40}, NavArea::Road);
  s += "," + StaticBox("Building", {0, 5, 0}, {12, 10, 12}, NavArea::NotWalkable);
  s += "," + StaticBox("SidewalkN", {0, kerb / 2, 7.5f}, {18, kerb, 3}, NavArea::Sidewalk);
  s += "," + StaticBox("SidewalkS", {0, kerb / 2, -7.5f}, {18, kerb, 3}, NavArea::Sidewalk);
  s += "," + StaticBox("SidewalkE", {7.5f, kerb / 2, 0}, {3, kerb, 12}, NavArea::Sidewalk);
  s += "," + StaticBox("SidewalkW", {-7.5f, kerb / 2, 0}, {3, kerb, 12}, NavArea::Sidewalk);
  s += "," + StaticBox("Crossing", {14.5f, 0.01f, 0}, {11, 0.02f, 3}, NavArea::Crossing);
  return s;
}

inline std::string Agent(const char* name, Vec3 pos, const std::string& fields = "") {
  char buf[256];
  std::snprintf(buf, sizeof buf, R"({"name":"%s","transform":{"position":[%g,%g,%g]},"components":[{"type":"NavMeshAgent")",
                name, pos.x, pos.y, pos.z);
  return std::string(buf) + fields + "}]}";
}

}  // namespace vigil::test
