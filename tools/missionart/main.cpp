// missionart: the meshes and the texture the missions show in the world.
//   missionart --out <generated assets>/gen/missions
// zone_border.json  an open wall ring (radius 0.5, height 1, both faces) that a mission's zone
//                   border scales to the zone: its world z size is the zone's diameter
// marker_beam.json  the same ring, narrower in its segments, for the start marker's beam of light
// stripes.png       soft bands that scroll up the walls (the border's texture offset)
// The walls fade out towards the top through their vertex colours.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/ImageFile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// `segments` around, `rows` bands up; u wraps `uRepeat` times around, v runs 0..`vRepeat`.
std::string Ring(int segments, int rows, double uRepeat, double vRepeat) {
  std::ostringstream pos, uv, col, idx;
  const int perRow = segments + 1;
  for (int r = 0; r <= rows; ++r) {
    const double y = static_cast<double>(r) / rows;
    const double alpha = 0.85 * (1.0 - y) * (1.0 - y) + 0.05;
    for (int s = 0; s <= segments; ++s) {
      const double a = 2 * kPi * s / segments;
      pos << (r || s ? "," : "") << 0.5 * std::cos(a) << "," << y << "," << 0.5 * std::sin(a);
      uv << (r || s ? "," : "") << uRepeat * s / segments << "," << vRepeat * y;
      col << (r || s ? "," : "") << "1,1,1," << alpha;
    }
  }
  bool first = true;
  for (int r = 0; r < rows; ++r) {
    for (int s = 0; s < segments; ++s) {
      const int a = r * perRow + s, b = a + 1, c = a + perRow, d = c + 1;
      // Outer face, then the inner face with the opposite winding: seen from both sides.
      for (int i : {a, c, b, b, c, d, a, b, c, b, d, c}) {
        idx << (first ? "" : ",") << i;
        first = false;
      }
    }
  }
  return "{\"positions\":[" + pos.str() + "],\n\"uvs\":[" + uv.str() + "],\n\"colors\":[" +
         col.str() + "],\n\"indices\":[" + idx.str() + "]}\n";
}

std::vector<uint8_t> Stripes(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
  for (int y = 0; y < h; ++y) {
    const double band = 0.5 + 0.5 * std::cos(2 * kPi * 4 * y / h);
    const auto v = static_cast<uint8_t>(120 + 135 * band);
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  }
  return rgba;
}

bool Write(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << text;
    if (!out) return false;
  }
  std::filesystem::rename(tmp, path);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--out") out = argv[i + 1];
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: missionart --out DIR\n");
    return 2;
  }
  std::filesystem::create_directories(out);
  const std::vector<uint8_t> stripes = Stripes(8, 64);
  if (!vigil::ImageFile::WritePng(out + "/stripes.png", 8, 64, stripes)) return 1;
  if (!Write(out + "/marker_beam.json", Ring(16, 4, 2, 4))) return 1;
  // zone_border.json last: the build's stamp of this tool's outputs.
  if (!Write(out + "/zone_border.json", Ring(64, 4, 16, 1))) return 1;
  return 0;
}
