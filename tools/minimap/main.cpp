// minimap: draws the generated city seen from straight above into the HUD's map picture, and the
// arrow the map's icons use.
//   minimap --city DIR --assets DIR --out DIR [--scale PX_PER_UNIT]
// DIR of --city holds city.json (citygen's output); mesh and material paths inside it are
// relative to --assets. The picture spans exactly the bounding box of City/Streets' mesh along x
// and z, the box the game's minimap measures the world with: x to the right, +z up.
// Writes minimap.png and map_arrow.png into --out (each under a temporary name, then renamed).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

struct Rgb {
  float r = 0, g = 0, b = 0;
};

// Three parallel arrays describe one pixel: index y * w + x, row 0 at the top, which is the
// world's largest z. They must stay the same length, since one index is used for all three.
struct Image {
  int w = 0, h = 0;
  std::vector<Rgb> color;
  std::vector<float> height;  // highest surface drawn so far
  std::vector<int> kind;      // what that surface is, for the outline pass
};

// kNone marks surfaces that are left out of the picture altogether: DrawMesh skips them before
// filling.
enum Kind { kNone = 0, kGround, kRoad, kWalk, kBuilding, kWater };

// Parsing runs with exceptions off, so malformed text comes back as a discarded value and gives
// false, just as a file that won't open does.
bool ReadJson(const fs::path& p, Json& out) {
  std::ifstream in(p);
  if (!in) return false;
  out = Json::parse(in, nullptr, false);
  return !out.is_discarded();
}

// The surface's look on the map: dark roads with their markings, light sidewalks, buildings
// brighter the taller they are, blue water. Night colours of the 3D scene would read as black.
Rgb Shade(Kind kind, const Rgb& vertex, float top) {
  switch (kind) {
    case kRoad: {
      // Markings are told from asphalt by vertex colour alone: a mean above 0.5 counts as paint.
      const float lum = (vertex.r + vertex.g + vertex.b) / 3;
      return lum > 0.5f ? Rgb{0.62f, 0.64f, 0.68f} : Rgb{0.16f, 0.17f, 0.21f};
    }
    case kWalk:
      return {0.50f, 0.52f, 0.56f};
    case kBuilding: {
      // Brightness grows up to a height of 60 and stays level above it. A top of 30 gives t = 0.5
      // and base = 0.475; with a white vertex that is 0.475 red and green and 0.5225 blue.
      const float t = std::clamp(top / 60.0f, 0.0f, 1.0f);
      const float base = 0.30f + 0.35f * t;
      return {base * (0.8f + 0.2f * vertex.r), base * (0.8f + 0.2f * vertex.g), base * (0.9f + 0.2f * vertex.b)};
    }
    case kWater:
      return {0.10f, 0.26f, 0.45f};
    case kGround:
      return {0.09f, 0.10f, 0.11f};
    case kNone:
      break;
  }
  return {};
}

struct Mapping {
  float minX, maxZ, scale;  // pixel = ((x - minX) * scale, (maxZ - z) * scale)
  // The road slab's extent (City/Streets/Road's collider): asphalt outside it is the outskirts.
  float roadMinX = -1e9f, roadMaxX = 1e9f, roadMinZ = -1e9f, roadMaxZ = 1e9f;
  // The limits start at plus and minus 1e9, so in a city without a road slab every point counts as
  // on the road.
  bool OnRoad(float x, float z) const { return x >= roadMinX && x <= roadMaxX && z >= roadMinZ && z <= roadMaxZ; }
};

// Scans the triangle's pixel box, tests each pixel centre against the three edges and keeps the
// highest surface per pixel. The whole triangle gets one flat colour, taken from its highest
// corner and the one vertex colour passed in.
void FillTriangle(Image& img, const Mapping& m, const std::array<std::array<float, 3>, 3>& v, Kind kind,
                  const Rgb& vertexColor) {
  float px[3], py[3];
  float top = -1e9f;
  for (int i = 0; i < 3; ++i) {
    px[i] = (v[i][0] - m.minX) * m.scale;
    py[i] = (m.maxZ - v[i][2]) * m.scale;
    top = std::max(top, v[i][1]);
  }
  // Twice the signed area in pixels. Its sign depends on the winding, and dividing the weights by
  // it cancels that sign, so both windings fill. A triangle that collapses to a line is dropped
  // before it can divide by zero.
  const float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
  if (std::fabs(area) < 1e-9f) return;
  // The box is cut to the image here, so the loops need no bounds check for triangles that reach
  // past the world box.
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({px[0], px[1], px[2]}))));
  const int x1 = std::min(img.w - 1, static_cast<int>(std::ceil(std::max({px[0], px[1], px[2]}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({py[0], py[1], py[2]}))));
  const int y1 = std::min(img.h - 1, static_cast<int>(std::ceil(std::max({py[0], py[1], py[2]}))));
  const Rgb c = Shade(kind, vertexColor, top);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float sx = x + 0.5f, sy = y + 0.5f;
      float w[3];
      for (int i = 0; i < 3; ++i) {
        const int a = (i + 1) % 3, b = (i + 2) % 3;
        // The weight of corner i comes from the edge opposite it: 1 at the corner, 0 on that edge,
        // and the three add up to 1. A pixel centre exactly on an edge passes, so neighbouring
        // triangles leave no gap between them.
        w[i] = ((px[b] - px[a]) * (sy - py[a]) - (sx - px[a]) * (py[b] - py[a])) / area;
      }
      if (w[0] < 0 || w[1] < 0 || w[2] < 0) continue;
      const float hgt = w[0] * v[0][1] + w[1] * v[1][1] + w[2] * v[2][1];
      const size_t at = static_cast<size_t>(y) * img.w + x;
      // At equal height the later surface wins, so the order of objects in the city decides
      // between coplanar ones.
      if (hgt < img.height[at]) continue;
      img.height[at] = hgt;
      img.color[at] = c;
      img.kind[at] = kind;
    }
  }
}

// The order of tests matters: material names are tried first, and only surfaces they don't settle
// are sorted by height. A top of 0.15 becomes a sidewalk and one of 12 a building, while below
// 0.05 it is ground. Asphalt counts as road only inside the slab and no lower than -0.05.
Kind KindOf(const std::string& material, float top, bool onRoad) {
  if (material.find("water") != std::string::npos) return kWater;
  if (material.find("asphalt") != std::string::npos) return top < -0.05f || !onRoad ? kGround : kRoad;
  if (material.find("lights") != std::string::npos) return kNone;  // windows face sideways
  if (top < 0.05f) return kGround;
  return top < 1.0f ? kWalk : kBuilding;
}

// Draws one renderer's mesh, moved by at, the summed positions of its object and parents. Returns
// false with err set when the mesh file can't be read.
bool DrawMesh(Image& img, const Mapping& m, const fs::path& assets, const Json& renderer, const std::array<float, 3>& at,
              std::string& err) {
  const std::string meshPath = renderer.value("mesh", "");
  Json mesh;
  if (!ReadJson(assets / meshPath, mesh)) {
    err = "cannot read " + meshPath;
    return false;
  }
  const auto& pos = mesh["positions"];
  const auto& idx = mesh["indices"];
  const Json colors = mesh.value("colors", Json::array());
  Json subs = mesh.value("subMeshes", Json::array());
  // Each entry is a first index and a count. A mesh without sub-meshes is treated as one range
  // over all its indices.
  if (subs.empty()) subs.push_back({0, idx.size()});
  const Json materials = renderer.value("materials", Json::array());
  for (size_t s = 0; s < subs.size(); ++s) {
    // Sub-mesh s uses material s. Without a name there, KindOf goes by height alone.
    const std::string material = s < materials.size() && materials[s].is_string() ? materials[s].get<std::string>() : "";
    const size_t first = subs[s][0], count = subs[s][1];
    // An incomplete triangle at the end is left out: a count of 7 from index 0 draws the triangles
    // at 0 and 3.
    for (size_t t = first; t + 2 < first + count && t + 2 < idx.size(); t += 3) {
      std::array<std::array<float, 3>, 3> v{};
      Rgb vc{1, 1, 1};
      for (int k = 0; k < 3; ++k) {
        const size_t i = idx[t + k];
        for (int c = 0; c < 3; ++c) v[k][c] = pos[i * 3 + c].get<float>() + at[c];
        // Colours hold four numbers per vertex. The first corner's colour stands for the whole
        // triangle, and white is used when the mesh has none for it.
        if (k == 0 && colors.size() >= (i + 1) * 4) vc = {colors[i * 4], colors[i * 4 + 1], colors[i * 4 + 2]};
      }
      // Only surfaces facing up are seen from above.
      const float ax = v[1][0] - v[0][0], az = v[1][2] - v[0][2], bx = v[2][0] - v[0][0], bz = v[2][2] - v[0][2];
      const float ay = v[1][1] - v[0][1], by = v[2][1] - v[0][1];
      const float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
      const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
      // ny / len is the cosine of the tilt, so slopes up to 60 degrees stay: a 45 degree roof
      // gives 0.71, a wall 0. The absolute value accepts either winding. Zero-length normals are
      // rejected first, before the division.
      if (len <= 0 || std::fabs(ny) / len < 0.5f) continue;
      const float top = std::max({v[0][1], v[1][1], v[2][1]});
      // The triangle's centre decides for all of it, so one that crosses the slab's edge is not
      // split.
      const float cx = (v[0][0] + v[1][0] + v[2][0]) / 3, cz = (v[0][2] + v[1][2] + v[2][2]) / 3;
      const Kind kind = KindOf(material, top, m.OnRoad(cx, cz));
      if (kind != kNone) FillTriangle(img, m, v, kind, vc);
    }
  }
  return true;
}

// A mesh component lifted out of the object tree, with its world position and its slash-joined
// path of names, which main uses to find the streets and to report errors.
struct Renderer {
  Json component;
  std::array<float, 3> at;
  std::string path;
};

// The road slab's box, when the city has one.
void FindRoad(const Json& obj, std::array<float, 3> parent, const std::string& path, Mapping& m) {
  std::array<float, 3> at = parent;
  if (obj.contains("transform") && obj["transform"].contains("position")) {
    for (int c = 0; c < 3; ++c) at[c] += obj["transform"]["position"][c].get<float>();
  }
  const std::string me = path.empty() ? obj.value("name", "") : path + "/" + obj.value("name", "");
  // The path and position are accumulated just as in Collect, so both walks agree on where an
  // object is.
  if (me == "City/Streets/Road") {
    for (const Json& c : obj.value("components", Json::array())) {
      if (c.value("type", "") != "BoxCollider" || !c.contains("size")) continue;
      const float hx = c["size"][0].get<float>() / 2, hz = c["size"][2].get<float>() / 2;
      // The box is centred on the object: at x = 10 with a size of 200 it runs from -90 to 110.
      m.roadMinX = at[0] - hx;
      m.roadMaxX = at[0] + hx;
      m.roadMinZ = at[2] - hz;
      m.roadMaxZ = at[2] + hz;
    }
  }
  for (const Json& ch : obj.value("children", Json::array())) FindRoad(ch, at, me, m);
}

// Walks the tree depth first, a parent before its children, adding up positions on the way. The
// resulting order is also the drawing order.
void Collect(const Json& obj, std::array<float, 3> parent, const std::string& path, std::vector<Renderer>& out) {
  std::array<float, 3> at = parent;
  if (obj.contains("transform") && obj["transform"].contains("position")) {
    for (int c = 0; c < 3; ++c) at[c] += obj["transform"]["position"][c].get<float>();
  }
  const std::string me = path.empty() ? obj.value("name", "") : path + "/" + obj.value("name", "");
  for (const Json& c : obj.value("components", Json::array())) {
    // Requiring a string here lets later code read the mesh path without checking its type again.
    if (c.value("type", "") == "MeshRenderer" && c.contains("mesh") && c["mesh"].is_string())
      out.push_back({c, at, me});
  }
  for (const Json& ch : obj.value("children", Json::array())) Collect(ch, at, me, out);
}

// Darkens the rim of every building and the kerbs so blocks and towers read apart.
void Outline(Image& img) {
  std::vector<Rgb> out = img.color;
  // The outermost pixels are skipped so that all four neighbours exist.
  for (int y = 1; y + 1 < img.h; ++y) {
    for (int x = 1; x + 1 < img.w; ++x) {
      const size_t at = static_cast<size_t>(y) * img.w + x;
      const float h = img.height[at];
      bool rim = false;
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const size_t n = static_cast<size_t>(y + dy) * img.w + (x + dx);
        // Only the higher side darkens, and only where it is a building: a 40 high tower beside a
        // 39 high one gets the rim, the lower one doesn't on that side. Bare pixels still have
        // height -1e9, so a building next to them is rimmed too.
        if (h - img.height[n] > 0.5f && img.kind[at] == kBuilding) rim = true;
      }
      if (rim) out[at] = {img.color[at].r * 0.45f, img.color[at].g * 0.45f, img.color[at].b * 0.45f};
    }
  }
  img.color = std::move(out);
}

bool WritePng(const fs::path& path, int w, int h, const std::vector<unsigned char>& rgba) {
  const fs::path tmp = path.string() + ".tmp";
  // Rows are packed, four bytes a pixel. The rename below reports failure through ec instead of
  // throwing, so both steps end in a plain false.
  if (!stbi_write_png(tmp.string().c_str(), w, h, 4, rgba.data(), w * 4)) return false;
  std::error_code ec;
  fs::rename(tmp, path, ec);
  return !ec;
}

// A white arrow pointing left (-x) with a dark rim: the map turns it by -90 - heading, so a
// heading of 0 (+z, north) points it up.
std::vector<unsigned char> Arrow(int size) {
  // Starts fully transparent; pixels that neither test below accepts stay so.
  std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4, 0);
  const float s = static_cast<float>(size);
  auto inside = [&](float x, float y, float grow) {
    // Tip at the left, tail notch at the right; coordinates in 0..1 with y down.
    const float tipX = 0.08f - grow, tailX = 0.92f + grow, half = 0.40f + grow, notch = 0.70f;
    if (x < tipX || x > tailX) return false;
    const float t = (x - tipX) / (tailX - tipX);
    const float dy = std::fabs(y - 0.5f);
    // The half-height widens evenly from the tip: with grow 0, x = 0.5 gives t = 0.5 and a
    // half-height of 0.2.
    if (dy > half * t) return false;
    const float notchDepth = (tailX - notch) * (dy / half);
    // The tail edge slants from the notch to the outer corners: with grow 0 the limit is 0.70 on
    // the centre line, 0.81 at dy = 0.2 and 0.92 at dy = 0.4.
    return x <= tailX - (tailX - notch) + notchDepth || x <= notch;
  };
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float fx = (x + 0.5f) / s, fy = (y + 0.5f) / s;
      unsigned char* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      // The white shape is tested first, so the grown one colours only the rim around it, about 4
      // pixels wide at size 64.
      if (inside(fx, fy, 0)) {
        p[0] = p[1] = p[2] = 255;
        p[3] = 255;
      } else if (inside(fx, fy, 0.06f)) {
        p[0] = p[1] = p[2] = 20;
        p[3] = 230;
      }
    }
  }
  return px;
}

int Usage() {
  std::fprintf(stderr, "usage: minimap --city DIR --assets DIR --out DIR [--scale PX_PER_UNIT]\n");
  return 2;
}

}  // namespace

// Collects the renderers, measures the world, draws every mesh, outlines and then writes. Returns
// 2 for bad arguments and 1 for a failed run.
int main(int argc, char** argv) {
  fs::path city, assets, out;
  float scale = 2;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--city") city = argv[i + 1];
    else if (a == "--assets") assets = argv[i + 1];
    else if (a == "--out") out = argv[i + 1];
    else if (a == "--scale") scale = std::strtof(argv[i + 1], nullptr);
    else return Usage();
  }
  // Written as a negation so that NaN is refused too; text that isn't a number reads as 0 and also
  // ends here.
  if (city.empty() || assets.empty() || out.empty() || !(scale > 0)) return Usage();

  Json doc;
  if (!ReadJson(city / "city.json", doc) || !doc.contains("objects")) {
    std::fprintf(stderr, "minimap: cannot read %s\n", (city / "city.json").string().c_str());
    return 1;
  }
  std::vector<Renderer> renderers;
  for (const Json& o : doc["objects"]) Collect(o, {0, 0, 0}, "", renderers);

  // The world box: the streets mesh's extent, as MinimapScript's WorldMesh measures it.
  float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
  for (const Renderer& r : renderers) {
    if (r.path != "City/Streets") continue;
    Json mesh;
    // Leaving the loop keeps the box inverted, as it starts out, so the check after it reports the
    // failure.
    if (!ReadJson(assets / r.component["mesh"].get<std::string>(), mesh)) break;
    const auto& pos = mesh["positions"];
    for (size_t i = 0; i + 2 < pos.size(); i += 3) {
      minX = std::min(minX, pos[i].get<float>() + r.at[0]);
      maxX = std::max(maxX, pos[i].get<float>() + r.at[0]);
      minZ = std::min(minZ, pos[i + 2].get<float>() + r.at[2]);
      maxZ = std::max(maxZ, pos[i + 2].get<float>() + r.at[2]);
    }
  }
  if (!(maxX > minX && maxZ > minZ)) {
    std::fprintf(stderr, "minimap: City/Streets has no mesh to measure the world by\n");
    return 1;
  }

  Image img;
  // A world 400 units wide at the default scale of 2 gives 800 pixels.
  img.w = static_cast<int>(std::lround((maxX - minX) * scale));
  img.h = static_cast<int>(std::lround((maxZ - minZ) * scale));
  const size_t n = static_cast<size_t>(img.w) * img.h;
  img.color.assign(n, Shade(kGround, {}, 0));
  // Lower than any real surface, so the first one drawn on a pixel replaces the ground colour.
  img.height.assign(n, -1e9f);
  img.kind.assign(n, kGround);
  Mapping m{minX, maxZ, scale};
  // Must come before drawing, because DrawMesh asks the mapping whether asphalt lies on the road.
  for (const Json& o : doc["objects"]) FindRoad(o, {0, 0, 0}, "", m);
  for (const Renderer& r : renderers) {
    std::string err;
    // One unreadable mesh ends the run before anything is written, so earlier pictures stay as
    // they were.
    if (!DrawMesh(img, m, assets, r.component, r.at, err)) {
      std::fprintf(stderr, "minimap: %s: %s\n", r.path.c_str(), err.c_str());
      return 1;
    }
  }
  // Needs the final heights, so it waits until every mesh is drawn.
  Outline(img);

  std::vector<unsigned char> rgba(n * 4);
  for (size_t i = 0; i < n; ++i) {
    // Adding 0.5 rounds to the nearest step, so 0.5 becomes 128. The clamp keeps the value within
    // what a byte can hold.
    rgba[i * 4 + 0] = static_cast<unsigned char>(std::clamp(img.color[i].r, 0.f, 1.f) * 255 + 0.5f);
    rgba[i * 4 + 1] = static_cast<unsigned char>(std::clamp(img.color[i].g, 0.f, 1.f) * 255 + 0.5f);
    rgba[i * 4 + 2] = static_cast<unsigned char>(std::clamp(img.color[i].b, 0.f, 1.f) * 255 + 0.5f);
    rgba[i * 4 + 3] = 255;
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  // The map is written last, and only if the arrow succeeded.
  if (!WritePng(out / "map_arrow.png", 64, 64, Arrow(64)) || !WritePng(out / "minimap.png", img.w, img.h, rgba)) {
    std::fprintf(stderr, "minimap: cannot write into %s\n", out.string().c_str());
    return 1;
  }
  std::printf("minimap: %dx%d px for x %.1f..%.1f, z %.1f..%.1f\n", img.w, img.h, minX, maxX, minZ, maxZ);
  return 0;
}
