// menuback: the menu's drifting night-city layers, drawn from the generated city itself.
//
//   menuback --city gen/city/city.json --out DIR      writes DIR/layer_0.png .. layer_4.png,
//   moon.png menuback --check DIR                              verifies them (exit 1 naming the
//   fault)
//
// Each layer is a front view (looking north, no perspective) of one depth slice of the city's
// buildings, taken from their colliders: the nearest row of blocks is layer 0, darkest and
// largest in the frame; deeper slices are paler with the night haze and fewer lit windows. The
// sky stays transparent, so the layers stack over the menu's sky colour. Deterministic: the
// same city gives the same pictures.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

constexpr int kLayers = 5;
constexpr int kWidth = 2048, kHeight = 512;
constexpr double kPixelsPerUnit = 6.4;  // the same scale across and up: buildings keep their shape

struct Box {
  double x, y, z;  // centre, world units
  double w, h, d;  // size
  uint32_t seed;
};

struct Rgba {
  uint8_t r, g, b, a;
};

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

bool ReadVec3(const nlohmann::json& j, double out[3]) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) return false;
    out[i] = j[static_cast<size_t>(i)].get<double>();
  }
  return true;
}

// Buildings: children named Building* of the blocks, their box collider giving the size.
void Collect(const nlohmann::json& obj, const double parent[3], std::vector<Box>& out) {
  double pos[3] = {0, 0, 0};
  if (obj.contains("transform") && obj["transform"].contains("position"))
    ReadVec3(obj["transform"]["position"], pos);
  const double world[3] = {parent[0] + pos[0], parent[1] + pos[1], parent[2] + pos[2]};
  const std::string name = obj.value("name", "");
  if (name.rfind("Building", 0) == 0 && obj.contains("components")) {
    for (const auto& c : obj["components"]) {
      double size[3];
      if (c.value("type", "") == "BoxCollider" && c.contains("size") && ReadVec3(c["size"], size)) {
        out.push_back({world[0], world[1], world[2], size[0], size[1], size[2],
                       static_cast<uint32_t>(out.size() + 1)});
      }
    }
  }
  if (obj.contains("children"))
    for (const auto& ch : obj["children"]) Collect(ch, world, out);
}

Rgba Mix(Rgba a, Rgba b, double t) {
  auto m = [t](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0)));
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

void Fill(std::vector<Rgba>& img, double x0, double y0, double x1, double y1, Rgba c) {
  // y up in world units; rows of the picture go down.
  const int px0 = std::max(0, static_cast<int>(std::floor(x0))),
            px1 = std::min(kWidth, static_cast<int>(std::ceil(x1)));
  const int py0 = std::max(0, static_cast<int>(std::floor(kHeight - y1))),
            py1 = std::min(kHeight, static_cast<int>(std::ceil(kHeight - y0)));
  for (int y = py0; y < py1; ++y)
    for (int x = px0; x < px1; ++x) img[static_cast<size_t>(y * kWidth + x)] = c;
}

std::vector<Rgba> DrawLayer(const std::vector<Box>& slice, double cityMinX, double cityMaxX,
                            double cityTop, int layer) {
  std::vector<Rgba> img(static_cast<size_t>(kWidth * kHeight), Rgba{0, 0, 0, 0});
  const double haze = layer / static_cast<double>(kLayers - 1);  // 0 near .. 1 far
  const Rgba nearWall{8, 11, 22, 255}, farWall{38, 48, 82, 255};
  const Rgba wall = Mix(nearWall, farWall, haze);
  const Rgba warm{242, 193, 78, 255}, cool{150, 180, 230, 255};
  const double litShare = 0.38 - 0.18 * haze;
  // The city's width across the picture, centred.
  const double scale =
      std::min({kPixelsPerUnit, kWidth / (cityMaxX - cityMinX), kHeight * 0.96 / cityTop});
  const double left = kWidth / 2.0 - (cityMaxX + cityMinX) / 2.0 * scale;
  std::vector<Box> order = slice;
  std::sort(order.begin(), order.end(), [](const Box& a, const Box& b) { return a.z > b.z; });
  for (const Box& b : order) {
    const double x0 = left + (b.x - b.w / 2) * scale, x1 = left + (b.x + b.w / 2) * scale;
    const double top = (b.y + b.h / 2) * scale;
    // Farther buildings of the slice a touch paler, so neighbours read apart.
    const Rgba shade = Mix(wall, farWall, 0.12 * (Hash(b.seed, 7, layer) % 4));
    Fill(img, x0, 0, x1, top, shade);
    Fill(img, x0, top - 1.5, x1, top, Mix(shade, cool, 0.35));  // roof edge in moonlight
    const double winW = 1.1 * scale, winH = 1.5 * scale, stepX = 2.6 * scale, stepY = 3.2 * scale;
    const int cols = static_cast<int>((x1 - x0 - stepX * 0.5) / stepX);
    const int rows = static_cast<int>((top - stepY) / stepY);
    const double margin = (x1 - x0 - cols * stepX) / 2;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        const uint32_t h = Hash(b.seed, static_cast<uint32_t>(r), static_cast<uint32_t>(c));
        if ((h % 1000) / 1000.0 >= litShare) continue;
        const Rgba lit = Mix(Mix(warm, cool, (h >> 10) % 3 == 0 ? 0.7 : 0.0), wall, haze * 0.55);
        const double wx = x0 + margin + c * stepX + (stepX - winW) / 2,
                     wy = stepY * 0.6 + r * stepY;
        Fill(img, wx, wy, wx + winW, wy + winH, lit);
      }
    }
  }
  return img;
}

bool WritePng(const std::filesystem::path& file, std::vector<Rgba> img) {
  // Clear edge rows: a sampler that wraps would bleed the opaque bottom row along the top edge.
  // The menu places the layers a few units below the screen's bottom to hide the clear rows.
  for (int y : {0, 1, kHeight - 2, kHeight - 1})
    for (int x = 0; x < kWidth; ++x) img[static_cast<size_t>(y * kWidth + x)] = Rgba{0, 0, 0, 0};
  return stbi_write_png(file.string().c_str(), kWidth, kHeight, 4, img.data(), kWidth * 4) != 0;
}

// The moon over the skyline: a pale disc with a soft halo, transparent around it.
bool WriteMoon(const std::filesystem::path& file) {
  constexpr int kSize = 256;
  std::vector<Rgba> img(static_cast<size_t>(kSize * kSize), Rgba{0, 0, 0, 0});
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double dx = (x + 0.5) / kSize * 2 - 1, dy = (y + 0.5) / kSize * 2 - 1;
      const double r = std::sqrt(dx * dx + dy * dy);
      double a = r < 0.42 ? 1.0 : std::max(0.0, 0.35 * (1 - (r - 0.42) / 0.58));
      if (r >= 0.40 && r < 0.42) a = 1 - (r - 0.40) / 0.02 * 0.65;
      const Rgba c = r < 0.42 ? Rgba{214, 222, 245, 255} : Rgba{150, 170, 225, 255};
      img[static_cast<size_t>(y * kSize + x)] = {c.r, c.g, c.b,
                                                 static_cast<uint8_t>(std::lround(a * 255))};
    }
  }
  return stbi_write_png(file.string().c_str(), kSize, kSize, 4, img.data(), kSize * 4) != 0;
}

int Generate(const std::string& cityFile, const std::filesystem::path& out) {
  std::ifstream f(cityFile, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "menuback: cannot open %s\n", cityFile.c_str());
    return 1;
  }
  nlohmann::json city = nlohmann::json::parse(f, nullptr, false);
  if (city.is_discarded() || !city.contains("objects")) {
    std::fprintf(stderr, "menuback: %s is not a scene file\n", cityFile.c_str());
    return 1;
  }
  std::vector<Box> boxes;
  const double origin[3] = {0, 0, 0};
  for (const auto& o : city["objects"]) Collect(o, origin, boxes);
  if (boxes.empty()) {
    std::fprintf(stderr, "menuback: %s holds no buildings\n", cityFile.c_str());
    return 1;
  }
  double minX = boxes[0].x, maxX = boxes[0].x, minZ = boxes[0].z, maxZ = boxes[0].z, top = 1;
  for (const Box& b : boxes) {
    top = std::max(top, b.y + b.h / 2);
    minX = std::min(minX, b.x - b.w / 2);
    maxX = std::max(maxX, b.x + b.w / 2);
    minZ = std::min(minZ, b.z);
    maxZ = std::max(maxZ, b.z);
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  // Depth slices from the south edge (nearest) northward; the last slice takes the rest.
  const double depth = (maxZ - minZ) / kLayers + 1e-6;
  for (int layer = 0; layer < kLayers; ++layer) {
    std::vector<Box> slice;
    for (const Box& b : boxes) {
      const int s = std::min(kLayers - 1, static_cast<int>((b.z - minZ) / depth));
      if (s == layer) slice.push_back(b);
    }
    const auto file = out / ("layer_" + std::to_string(layer) + ".png");
    if (!WritePng(file, DrawLayer(slice, minX, maxX, top, layer))) {
      std::fprintf(stderr, "menuback: cannot write %s\n", file.string().c_str());
      return 1;
    }
  }
  if (!WriteMoon(out / "moon.png")) {
    std::fprintf(stderr, "menuback: cannot write %s\n", (out / "moon.png").string().c_str());
    return 1;
  }
  return 0;
}

int Check(const std::filesystem::path& dir) {
  for (int layer = 0; layer < kLayers; ++layer) {
    const auto file = dir / ("layer_" + std::to_string(layer) + ".png");
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!px) {
      std::fprintf(stderr, "menuback: %s is missing or not a PNG\n", file.string().c_str());
      return 1;
    }
    size_t opaque = 0;
    for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i)
      opaque += px[i * 4 + 3] > 0;
    stbi_image_free(px);
    const double share = static_cast<double>(opaque) / (static_cast<double>(w) * h);
    if (w != kWidth || h != kHeight || share < 0.05 || share > 0.95) {
      std::fprintf(stderr,
                   "menuback: %s: %dx%d with %.0f%% of it covered; expected %dx%d with a skyline\n",
                   file.string().c_str(), w, h, share * 100, kWidth, kHeight);
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string city, out, check;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--city")
      city = argv[i + 1];
    else if (flag == "--out")
      out = argv[i + 1];
    else if (flag == "--check")
      check = argv[i + 1];
  }
  if (!check.empty()) return Check(check);
  if (city.empty() || out.empty()) {
    std::fprintf(stderr, "usage: menuback --city CITY.json --out DIR | --check DIR\n");
    return 2;
  }
  return Generate(city, out);
}
