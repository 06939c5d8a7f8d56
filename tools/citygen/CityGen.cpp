#include "CityGen.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <nlohmann/json.hpp>
#include <vector>

#include "MeshBuilder.h"
#include "Rng.h"

namespace citygen {

namespace {

using Json = nlohmann::ordered_json;

// ---- layout (world units; the city is centred on the origin, the water lies towards +Z) ----
constexpr int kBlocks = 6;            // blocks per side
constexpr double kPitch = 50;         // road centre to road centre
constexpr double kRoad = 10;          // road width: two lanes of 5
constexpr double kLane = 2.5;         // lane centre from the road centre
constexpr double kBlockSize = kPitch - kRoad;  // 40: sidewalk ring included
constexpr double kSidewalk = 3;
constexpr double kKerb = 0.15;
constexpr double kHalf = kBlocks * kPitch / 2;  // road centres run -150..150
constexpr double kEdge = kHalf + kRoad / 2;     // outer edge of the outer road
constexpr double kOutskirts = 60;               // ground beyond the outer road
constexpr double kPromenade = 10;               // waterfront walk north of the last road
constexpr double kWaterLevel = -1.2;
constexpr double kFloor = 3.5;
constexpr double kLampHeight = 6;
constexpr double kDetectorHeight = 100;  // tall enough that rooftops and low flight keep the streets alive

// Navigation areas and layers as the engine defines them (NavArea, assets/project.json).
constexpr int kAreaNotWalkable = 1, kAreaSidewalk = 3, kAreaCrossing = 4, kAreaRoad = 5;
constexpr int kLayerWater = 4, kLayerRoad = 11, kLayerBuilding = 12, kLayerDetector = 13, kLayerTrigger = 15;

// Material slots of the block and street meshes.
constexpr int kSlotConcrete = 0, kSlotFacade = 1, kSlotLights = 2;
constexpr int kStreetAsphalt = 0, kStreetConcrete = 1;

const char* kMatAsphalt = "gen/city/materials/asphalt.json";
const char* kMatConcrete = "gen/city/materials/concrete.json";
const char* kMatFacade = "gen/city/materials/facade.json";
const char* kMatLights = "gen/city/materials/lights.json";
const char* kMatWater = "gen/city/materials/water.json";

double RoadCentre(int k) { return -kHalf + kPitch * k; }                // k = 0..kBlocks
double BlockCentre(int i) { return RoadCentre(i) + kPitch / 2; }        // i = 0..kBlocks-1

double R2(double v) { return std::round(v * 100.0) / 100.0; }
Json Vec(double x, double y, double z) { return Json::array({R2(x), R2(y), R2(z)}); }
Json Col(double r, double g, double b) { return Json::array({R2(r), R2(g), R2(b)}); }

Json Object(const std::string& name, double x, double y, double z) {
  Json o;
  o["name"] = name;
  o["static"] = true;
  o["transform"] = {{"position", Vec(x, y, z)}};
  return o;
}

Json Box(double cx, double cy, double cz, double sx, double sy, double sz) {
  Json c = {{"type", "BoxCollider"}, {"size", Vec(sx, sy, sz)}};
  if (cx != 0 || cy != 0 || cz != 0) c["center"] = Vec(cx, cy, cz);
  return c;
}
Json Area(int area) { return {{"type", "NavMeshModifier"}, {"area", area}}; }
Json NoNav() { return {{"type", "NavMeshModifier"}, {"ignoreFromBuild", true}}; }
Json Renderer(const std::string& mesh, std::vector<const char*> materials) {
  Json m = Json::array();
  for (const char* p : materials) m.push_back(p);
  return {{"type", "MeshRenderer"}, {"mesh", mesh}, {"materials", m}};
}

// A solid, navigation-static box object.
Json SolidBox(const std::string& name, V3 c, V3 size, int area, int layer = 0) {
  Json o = Object(name, c.x, c.y, c.z);
  if (layer) o["layer"] = layer;
  o["components"] = Json::array({Box(0, 0, 0, size.x, size.y, size.z), area < 0 ? NoNav() : Area(area)});
  return o;
}

const Rgba kFacadeTints[] = {{0.36, 0.34, 0.33}, {0.27, 0.29, 0.33}, {0.42, 0.37, 0.31}, {0.22, 0.24, 0.27},
                             {0.46, 0.43, 0.41}, {0.31, 0.25, 0.23}, {0.25, 0.31, 0.33}};
const Rgba kWindowLit[] = {{1.0, 0.82, 0.46}, {1.0, 0.9, 0.66}, {0.62, 0.8, 1.0}, {0.95, 0.7, 0.38}, {0.55, 0.62, 1.0}};
const Rgba kWindowDark = {0.05, 0.06, 0.08};
const Rgba kShopLights[] = {{1.0, 0.85, 0.5}, {1.0, 0.35, 0.7}, {0.3, 0.95, 1.0}, {0.95, 0.95, 0.9}, {0.6, 1.0, 0.45}};
const Rgba kSidewalkGrey = {0.42, 0.42, 0.44};
const Rgba kPostGrey = {0.2, 0.21, 0.23};
const Rgba kLampGlow = {1.0, 0.86, 0.6};
const Rgba kAsphalt = {0.15, 0.15, 0.17};
const Rgba kGround = {0.07, 0.09, 0.07};
const Rgba kMarking = {0.85, 0.82, 0.6};
const Rgba kZebra = {0.88, 0.88, 0.88};

template <class T, size_t N>
const T& Pick(Rng& rng, const T (&list)[N]) {
  return list[static_cast<size_t>(rng.Int(0, static_cast<int>(N)))];
}

// A loop waypoint object (position local to its district), facing the next point of the loop.
Json WaypointObject(const std::string& name, V3 p, V3 next, double radius) {
  Json o;
  o["name"] = name;
  o["layer"] = kLayerTrigger;
  const double yaw = std::atan2(next.x - p.x, next.z - p.z) * 180.0 / std::numbers::pi;
  o["transform"] = {{"position", Vec(p.x, p.y, p.z)}, {"rotation", Vec(0, yaw, 0)}};
  o["components"] = Json::array({{{"type", "SphereCollider"}, {"isTrigger", true}, {"center", Vec(0, 1, 0)}, {"radius", radius}},
                                 {{"type", "DistrictWaypoint"}}});
  return o;
}

Json District(const std::string& name, const std::string& type, V3 at, const std::vector<V3>& loop, double radius,
              int relativeSize, CityStats& stats) {
  Json d;
  d["name"] = name;
  d["transform"] = {{"position", Vec(at.x, at.y, at.z)}};
  Json comp = {{"type", type}};
  if (relativeSize > 0) comp["_relativeSize"] = relativeSize;
  d["components"] = Json::array({comp});
  Json children = Json::array();
  for (size_t i = 0; i < loop.size(); ++i) {
    children.push_back(WaypointObject("W" + std::to_string(i), loop[i], loop[(i + 1) % loop.size()], radius));
  }
  stats.waypoints += static_cast<int>(loop.size());
  d["children"] = children;
  return d;
}

// A street light: the light sits at its head, the collider on its post standing at `foot`.
Json Lamp(const std::string& name, V3 foot, V3 head) {
  Json o = Object(name, head.x, head.y, head.z);
  const double post = kLampHeight - foot.y;
  o["components"] = Json::array({{{"type", "Light"}, {"lightType", 1}, {"color", Col(1.0, 0.8, 0.55)},
                                  {"intensity", 1.6}, {"range", 16}},
                                 Box(foot.x - head.x, foot.y + post / 2 - head.y, foot.z - head.z, 0.3, post, 0.3),
                                 Area(kAreaNotWalkable)});
  return o;
}

// Post, arm and glowing head of a street light standing at `foot`, leaning towards `towards`.
void LampMesh(MeshBuilder& m, V3 foot, V3 towards) {
  m.Begin(kSlotConcrete);
  m.Box({foot.x - 0.12, foot.y, foot.z - 0.12}, {foot.x + 0.12, kLampHeight, foot.z + 0.12}, kPostGrey);
  const double ax = foot.x + towards.x * 0.9, az = foot.z + towards.z * 0.9;
  m.Box({std::min(foot.x, ax) - 0.08, kLampHeight - 0.1, std::min(foot.z, az) - 0.08},
        {std::max(foot.x, ax) + 0.08, kLampHeight + 0.05, std::max(foot.z, az) + 0.08}, kPostGrey);
}
void LampHeadMesh(MeshBuilder& m, V3 foot, V3 towards) {
  m.Begin(kSlotLights);
  const double hx = foot.x + towards.x * 0.9, hz = foot.z + towards.z * 0.9;
  m.Box({hx - 0.35, kLampHeight - 0.3, hz - 0.35}, {hx + 0.35, kLampHeight - 0.1, hz + 0.35}, kLampGlow, true);
}

struct Building {
  V3 min, max;
  Rgba tint;
  double litShare;
};

// Windows of one face: floors above the ground floor, columns spread over the face's width.
void FaceWindows(MeshBuilder& m, Rng& rng, const Building& b, int face, CityStats& stats) {
  const bool alongX = face >= 2;  // faces +Z/-Z run along X
  const double lo = alongX ? b.min.x : b.min.z, hi = alongX ? b.max.x : b.max.z;
  const double width = hi - lo;
  const int columns = static_cast<int>((width - 1.2) / 3.2);
  if (columns < 1) return;
  const double step = width / columns;
  const double plane = face == 0 ? b.max.x + 0.05 : face == 1 ? b.min.x - 0.05 : face == 2 ? b.max.z + 0.05 : b.min.z - 0.05;
  const int floors = static_cast<int>((b.max.y - b.min.y - 1.5) / kFloor);
  for (int f = 1; f < floors; ++f) {
    const double y = b.min.y + f * kFloor + 1.9;
    for (int c = 0; c < columns; ++c) {
      const double u = lo + step * (c + 0.5);
      V3 centre = alongX ? V3{u, y, plane} : V3{plane, y, u};
      const Rgba colour = rng.Chance(b.litShare) ? Pick(rng, kWindowLit) : kWindowDark;
      m.FaceRect(face, centre, 1.6, 1.8, colour);
      ++stats.windows;
    }
  }
  // A lit shop front on the ground floor of most faces.
  if (rng.Chance(0.6) && width > 5) {
    const double u = (lo + hi) / 2;
    V3 centre = alongX ? V3{u, b.min.y + 1.5, plane} : V3{plane, b.min.y + 1.5, u};
    m.FaceRect(face, centre, width - 2.5, 2.0, Pick(rng, kShopLights));
  }
}

// Splits [lo, hi] into n parts with jittered borders.
std::vector<double> Split(Rng& rng, double lo, double hi, int n) {
  std::vector<double> cuts{lo};
  for (int k = 1; k < n; ++k) cuts.push_back(lo + (hi - lo) * (k + rng.Range(-0.18, 0.18)) / n);
  cuts.push_back(hi);
  return cuts;
}

// A flat roof a pickup can lie on: world centre, top height, and a clear spot near its corner
// (a plant room may stand in the middle).
struct Roof {
  V3 corner;
};

struct BlockOut {
  Json object;
  std::string mesh;
  std::vector<Roof> roofs;
};

BlockOut MakeBlock(Rng& rng, int i, int j, CityStats& stats) {
  const double cx = BlockCentre(i), cz = BlockCentre(j);
  const double centrality = 1.0 - std::min(1.0, std::hypot(cx, cz) / (kHalf * 1.2));
  const std::string id = std::to_string(i) + "_" + std::to_string(j);
  const double half = kBlockSize / 2, lot = half - kSidewalk;

  MeshBuilder mesh;
  Json children = Json::array();
  // Sidewalk slab (its kerb face shows towards the road).
  mesh.Begin(kSlotConcrete);
  mesh.Box({-half, 0, -half}, {half, kKerb, half}, kSidewalkGrey);
  children.push_back(SolidBox("Sidewalk", {0, kKerb / 2, 0}, {kBlockSize, kKerb, kBlockSize}, kAreaSidewalk));

  // Street lights: two a side, near the kerb, leaning over the road.
  struct LampSpot {
    V3 foot, out;
  };
  std::vector<LampSpot> lamps;
  const double lampLine = half - 0.6;
  for (double along : {-10.0, 10.0}) {
    lamps.push_back({{along, kKerb, lampLine}, {0, 0, 1}});
    lamps.push_back({{along, kKerb, -lampLine}, {0, 0, -1}});
    lamps.push_back({{lampLine, kKerb, along}, {1, 0, 0}});
    lamps.push_back({{-lampLine, kKerb, along}, {-1, 0, 0}});
  }
  for (const LampSpot& l : lamps) LampMesh(mesh, l.foot, l.out);

  // Buildings on the lot, split into parcels with alleys between them.
  std::vector<Building> buildings;
  const int nx = 1 + rng.Int(0, 3), nz = 1 + rng.Int(0, 3);
  const std::vector<double> xs = Split(rng, -lot, lot, nx), zs = Split(rng, -lot, lot, nz);
  for (int a = 0; a < nx; ++a) {
    for (int b = 0; b < nz; ++b) {
      double height = rng.Range(8, 20) + centrality * rng.Range(10, 75);
      if (rng.Chance(0.07)) height += rng.Range(30, 55);
      const int floors = std::max(2, static_cast<int>(height / kFloor));
      Building bd;
      bd.min = {xs[static_cast<size_t>(a)] + 0.8, kKerb, zs[static_cast<size_t>(b)] + 0.8};
      bd.max = {xs[static_cast<size_t>(a) + 1] - 0.8, kKerb + floors * kFloor + 1.5, zs[static_cast<size_t>(b) + 1] - 0.8};
      bd.tint = Pick(rng, kFacadeTints);
      bd.litShare = rng.Range(0.15, 0.55);
      buildings.push_back(bd);
    }
  }
  mesh.Begin(kSlotFacade);
  for (const Building& b : buildings) {
    mesh.Box(b.min, b.max, b.tint);
    if (rng.Chance(0.5)) {  // a plant room on the roof breaks up the skyline
      const double w = std::min(b.max.x - b.min.x, b.max.z - b.min.z) * 0.3;
      const double mx = (b.min.x + b.max.x) / 2 + rng.Range(-w, w) * 0.5, mz = (b.min.z + b.max.z) / 2;
      Rgba roof{b.tint.r * 0.7, b.tint.g * 0.7, b.tint.b * 0.7};
      mesh.Box({mx - w / 2, b.max.y, mz - w / 2}, {mx + w / 2, b.max.y + 2.5, mz + w / 2}, roof);
    }
  }
  mesh.Begin(kSlotLights);
  for (const Building& b : buildings) {
    for (int face = 0; face < 4; ++face) FaceWindows(mesh, rng, b, face, stats);
  }
  for (const LampSpot& l : lamps) LampHeadMesh(mesh, l.foot, l.out);

  for (size_t k = 0; k < buildings.size(); ++k) {
    const Building& b = buildings[k];
    V3 c{(b.min.x + b.max.x) / 2, b.max.y / 2, (b.min.z + b.max.z) / 2};
    V3 s{b.max.x - b.min.x, b.max.y, b.max.z - b.min.z};
    Json building =
        SolidBox("Building" + std::to_string(k), c, s, kAreaNotWalkable, kLayerBuilding);
    // A solid box for the renderer's occlusion culling: what stands behind it is not drawn.
    // 2 cm inside the walls on every side, whatever the scene file's rounding of its place.
    building["components"].push_back(
        {{"type", "Occluder"}, {"size", Vec(s.x - 0.04, s.y - 0.04, s.z - 0.04)}});
    children.push_back(building);
  }
  for (size_t k = 0; k < lamps.size(); ++k) {
    const LampSpot& l = lamps[k];
    children.push_back(
        Lamp("Lamp" + std::to_string(k), l.foot, {l.foot.x + l.out.x * 0.9, kLampHeight - 0.3, l.foot.z + l.out.z * 0.9}));
  }

  stats.blocks++;
  stats.buildings += static_cast<int>(buildings.size());
  stats.lights += static_cast<int>(lamps.size());
  stats.triangles += mesh.triangleCount();

  BlockOut out;
  for (const Building& b : buildings) {
    if (b.max.x - b.min.x < 6 || b.max.z - b.min.z < 6) continue;
    out.roofs.push_back({{cx + b.min.x + 2, b.max.y, cz + b.min.z + 2}});
  }
  const std::string meshPath = "meshes/block_" + id + ".json";
  out.object = Object("Block_" + id, cx, 0, cz);
  out.object["components"] = Json::array({Renderer("gen/city/" + meshPath, {kMatConcrete, kMatFacade, kMatLights})});
  out.object["children"] = children;
  out.mesh = mesh.ToJson();
  return out;
}

// Road surface, outskirts, lane markings, crossings (their stripes and their colliders), the
// promenade and the quay.
Json MakeStreets(MeshBuilder& m, CityStats& stats) {
  Json crossings = Json::array();
  m.Begin(kStreetAsphalt);
  m.Quad({-kEdge, 0, -kEdge}, {-kEdge, 0, kEdge}, {kEdge, 0, kEdge}, {kEdge, 0, -kEdge}, kAsphalt);
  const double far = kEdge + kOutskirts;
  m.Quad({-far, 0, -far}, {-far, 0, kEdge + kPromenade}, {-kEdge, 0, kEdge + kPromenade}, {-kEdge, 0, -far}, kGround);
  m.Quad({kEdge, 0, -far}, {kEdge, 0, kEdge + kPromenade}, {far, 0, kEdge + kPromenade}, {far, 0, -far}, kGround);
  m.Quad({-kEdge, 0, -far}, {-kEdge, 0, -kEdge}, {kEdge, 0, -kEdge}, {kEdge, 0, -far}, kGround);

  m.Begin(kStreetConcrete);
  auto flat = [&](double x0, double z0, double x1, double z1, double y, Rgba c) {
    m.Quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, c);
  };
  // Dashed centre lines between the crossings of each road segment.
  for (int k = 0; k <= kBlocks; ++k) {
    for (int i = 0; i < kBlocks; ++i) {
      const double from = RoadCentre(i) + kRoad / 2 + kSidewalk + 1.5, to = RoadCentre(i + 1) - kRoad / 2 - kSidewalk - 1.5;
      for (double s = from; s + 2.5 <= to; s += 5) {
        flat(s, RoadCentre(k) - 0.08, s + 2.5, RoadCentre(k) + 0.08, 0.01, kMarking);  // along X
        flat(RoadCentre(k) - 0.08, s, RoadCentre(k) + 0.08, s + 2.5, 0.01, kMarking);  // along Z
      }
    }
  }
  // Crossings over each road where there is a sidewalk (or the promenade) on both sides, in
  // line with the sidewalks at the block corners.
  auto crossing = [&](double x, double z, bool acrossZ) {
    const double len = kRoad, wide = kSidewalk;
    for (double s = -len / 2 + 0.6; s <= len / 2 - 0.6 + 1e-9; s += 1.2) {
      if (acrossZ) {
        flat(x - wide / 2, z + s - 0.3, x + wide / 2, z + s + 0.3, 0.025, kZebra);
      } else {
        flat(x + s - 0.3, z - wide / 2, x + s + 0.3, z + wide / 2, 0.025, kZebra);
      }
    }
    Json o = SolidBox("Crossing" + std::to_string(crossings.size()), {x, 0.01, z},
                      acrossZ ? V3{wide, 0.02, len} : V3{len, 0.02, wide}, kAreaCrossing, kLayerRoad);
    crossings.push_back(o);
    stats.crossings++;
  };
  for (int l = 1; l <= kBlocks; ++l) {  // roads along X: walkers cross along Z
    for (int i = 0; i < kBlocks; ++i) {
      crossing(RoadCentre(i) + kRoad / 2 + kSidewalk / 2, RoadCentre(l), true);
      crossing(RoadCentre(i + 1) - kRoad / 2 - kSidewalk / 2, RoadCentre(l), true);
    }
  }
  for (int k = 1; k < kBlocks; ++k) {  // roads along Z: walkers cross along X
    for (int j = 0; j < kBlocks; ++j) {
      crossing(RoadCentre(k), RoadCentre(j) + kRoad / 2 + kSidewalk / 2, false);
      crossing(RoadCentre(k), RoadCentre(j + 1) - kRoad / 2 - kSidewalk / 2, false);
    }
  }
  // Promenade and quay wall down to the water.
  const double pz0 = kEdge, pz1 = kEdge + kPromenade;
  m.Box({-far, kWaterLevel - 2, pz0}, {far, kKerb, pz1}, kSidewalkGrey);
  return crossings;
}

Json MakeWaterfront(MeshBuilder& water, CityStats& stats, Json& lampsOut, MeshBuilder& streets) {
  const double far = kEdge + kOutskirts;
  const double pz0 = kEdge, pz1 = kEdge + kPromenade;
  water.Begin(0);
  water.Quad({-400, kWaterLevel, pz1}, {-400, kWaterLevel, 620}, {400, kWaterLevel, 620}, {400, kWaterLevel, pz1},
             {0.55, 0.65, 0.8});
  Json front = Json::array();
  front.push_back(SolidBox("Promenade", {0, (kWaterLevel - 2 + kKerb) / 2, (pz0 + pz1) / 2},
                           {2 * far, kKerb - (kWaterLevel - 2), kPromenade}, kAreaSidewalk));
  Json w = Object("Water", 0, kWaterLevel - 1, (pz1 + 620) / 2);
  w["tag"] = "Water";
  w["layer"] = kLayerWater;
  w["components"] = Json::array({Box(0, 0, 0, 800, 2, 620 - pz1), NoNav()});
  front.push_back(w);
  Json surface = Object("WaterSurface", 0, 0, 0);
  surface["components"] = Json::array({Renderer("gen/city/meshes/water.json", {kMatWater})});
  front.push_back(surface);
  // Lights along the quay, leaning over the walk.
  for (int k = 0; k < 11; ++k) {
    const double x = -150 + 30 * k;
    V3 foot{x, kKerb, pz1 - 0.6};
    streets.Begin(kStreetConcrete);
    streets.Box({x - 0.12, kKerb, foot.z - 0.12}, {x + 0.12, kLampHeight, foot.z + 0.12}, kPostGrey);
    streets.Box({x - 0.35, kLampHeight - 0.3, foot.z - 1.25}, {x + 0.35, kLampHeight - 0.1, foot.z - 0.55}, kLampGlow, true);
    lampsOut.push_back(Lamp("QuayLamp" + std::to_string(k), foot, {x, kLampHeight - 0.3, foot.z - 0.9}));
    stats.lights++;
  }
  return front;
}

// Walker loop round a block's sidewalk (local to the block centre), anticlockwise from above.
std::vector<V3> SidewalkLoop() {
  const double r = kBlockSize / 2 - kSidewalk / 2;
  return {{-r, kKerb, -r}, {0, kKerb, -r}, {r, kKerb, -r}, {r, kKerb, 0},
          {r, kKerb, r},   {0, kKerb, r},  {-r, kKerb, r}, {-r, kKerb, 0}};
}

// Traffic loop round the 2 x 2 blocks between road centres x0..x2 and z0..z2, in the lane next
// to them. Clockwise from above with the blocks on the right: right-hand traffic.
std::vector<V3> LaneLoop(double x0, double x2, double z0, double z2) {
  const double xl = x0 + kLane, xr = x2 - kLane, zs = z0 + kLane, zn = z2 - kLane;
  const double xm = (x0 + x2) / 2, zm = (z0 + z2) / 2;
  return {{xl, 0, zn}, {xm, 0, zn}, {xr, 0, zn}, {xr, 0, zm}, {xr, 0, zs}, {xm, 0, zs}, {xl, 0, zs}, {xl, 0, zm}};
}

Json Detector(const std::string& name, V3 centre, V3 size) {
  Json d = Object(name, centre.x, centre.y, centre.z);
  d.erase("static");
  d["layer"] = kLayerDetector;
  d["components"] = Json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"center", Vec(0, size.y / 2 - 5, 0)},
                                  {"size", Vec(size.x, size.y, size.z)}},
                                 {{"type", "DistrictDetector"}}});
  return d;
}

// Where the game scene puts the hero at the start (x, z), and how far round it the sidewalks
// carry no thugs: the start's block and the one across the road, so that a new player can look
// round, read the first window and walk off before anyone comes at him.
constexpr double kStartX = -6.5, kStartZ = -25;
constexpr double kQuietRadius = 35;

Json MakeDistricts(Rng& rng, CityStats& stats) {
  Json detectors = Json::array();
  for (int a = 0; a < kBlocks / 2; ++a) {
    for (int b = 0; b < kBlocks / 2; ++b) {
      const V3 centre{RoadCentre(2 * a + 1), 0, RoadCentre(2 * b + 1)};
      Json det = Detector("Detector_" + std::to_string(a) + "_" + std::to_string(b), centre,
                          {2 * kPitch + 40, kDetectorHeight, 2 * kPitch + 40});
      Json children = Json::array();
      for (int i = 2 * a; i < 2 * a + 2; ++i) {
        for (int j = 2 * b; j < 2 * b + 2; ++j) {
          const double cx = BlockCentre(i), cz = BlockCentre(j);
          const double centrality = 1.0 - std::min(1.0, std::hypot(cx, cz) / (kHalf * 1.2));
          const int size = std::min(3, 1 + (centrality > 0.55 ? 1 : 0) + (rng.Chance(0.45) ? 1 : 0));
          Json walkers = District("Walkers_" + std::to_string(i) + "_" + std::to_string(j), "DistrictController",
                                  {cx - centre.x, 0, cz - centre.z}, SidewalkLoop(), 1.5, size, stats);
          if (std::hypot(cx - kStartX, cz - kStartZ) < kQuietRadius) walkers["components"][0]["_enemySpawnChance"] = 0;
          children.push_back(std::move(walkers));
          stats.walkerDistricts++;
        }
      }
      std::vector<V3> lanes = LaneLoop(RoadCentre(2 * a), RoadCentre(2 * a + 2), RoadCentre(2 * b), RoadCentre(2 * b + 2));
      for (V3& p : lanes) p = {p.x - centre.x, p.y, p.z - centre.z};
      children.push_back(District("Traffic", "TrafficDistrict", {0, 0, 0}, lanes, 2.5, 0, stats));
      stats.trafficDistricts++;
      det["children"] = children;
      detectors.push_back(det);
      stats.detectors++;
    }
  }
  // The waterfront walk: out along the water's edge and back on the inner side.
  const double z = kEdge + kPromenade / 2;
  std::vector<V3> walk;
  for (int k = 0; k < 8; ++k) walk.push_back({-140.0 + 40 * k, kKerb, 2.5});
  for (int k = 7; k >= 0; --k) walk.push_back({-140.0 + 40 * k, kKerb, -2.5});
  Json front = Detector("Detector_Waterfront", {0, 0, z}, {kEdge * 2 + 20, kDetectorHeight, 60});
  front["children"] = Json::array({District("Promenade", "DistrictController", {0, 0, 0}, walk, 1.5, 3, stats)});
  stats.walkerDistricts++;
  stats.detectors++;
  detectors.push_back(front);

  Json root = {{"name", "Districts"}, {"children", detectors}};
  return root;
}

Json NightLook() {
  Json look = {{"name", "NightLook"},
               {"components", Json::array({{{"type", "RenderSettings"},
                                            {"skyColor", Col(0.02, 0.03, 0.07)},
                                            {"ambientColor", Col(0.11, 0.12, 0.19)},
                                            {"fog", true},
                                            {"fogColor", Col(0.03, 0.04, 0.08)},
                                            {"fogDensity", 0.008}}})}};
  Json moon = {{"name", "Moon"},
               {"transform", {{"rotation", Vec(50, 30, 0)}}},
               {"components", Json::array({{{"type", "Light"}, {"lightType", 0}, {"color", Col(0.5, 0.56, 0.78)}, {"intensity", 0.55}}})}};
  look["children"] = Json::array({moon});
  return look;
}

std::string MaterialFile(const std::string& name, Rgba colour, bool unlit, Rgba emission = {0, 0, 0, 0}) {
  Json m = {{"name", name}, {"color", Col(colour.r, colour.g, colour.b)}};
  if (emission.a > 0) m["_EmissionColor"] = Col(emission.r, emission.g, emission.b);
  if (unlit) m["unlit"] = true;
  return m.dump(2) + "\n";
}

}  // namespace

// The pickups placed about the city: the hidden objects (half on roofs, half on sidewalks, one
// per block at most) and the aid kits on sidewalks, picked by their own random source so that
// the city itself does not change with them. A sidewalk spot lies on the ring's centre line,
// `along` units from the middle of a side (the lamps stand at 10 either way).
std::string MakePickups(uint64_t seed, const std::vector<std::vector<Roof>>& roofsPerBlock, CityStats& stats) {
  Rng rng(seed ^ 0x5049434B55505321ull);
  const int blockCount = kBlocks * kBlocks;
  std::vector<int> order(static_cast<size_t>(blockCount));
  for (int k = 0; k < blockCount; ++k) order[static_cast<size_t>(k)] = k;
  for (int k = blockCount - 1; k > 0; --k) std::swap(order[static_cast<size_t>(k)], order[static_cast<size_t>(rng.Int(0, k + 1))]);
  auto sidewalk = [&](int block, int side, double along) {
    const double cx = BlockCentre(block % kBlocks), cz = BlockCentre(block / kBlocks);
    const double d = kBlockSize / 2 - kSidewalk / 2;
    const double dx[4] = {d, -d, along, along}, dz[4] = {along, along, d, -d};
    return V3{cx + dx[side], kKerb, cz + dz[side]};
  };
  auto place = [](const std::string& name, const char* tmpl, V3 at) {
    Json o;
    o["template"] = tmpl;
    o["name"] = name;
    o["transform"] = {{"position", Vec(at.x, at.y, at.z)}};
    return o;
  };
  Json children = Json::array();
  constexpr int kHidden = 20, kAids = 8;
  for (int k = 0; k < kHidden; ++k) {
    const int block = order[static_cast<size_t>(k)];
    const auto& roofs = roofsPerBlock[static_cast<size_t>(block)];
    const bool onRoof = k % 2 == 0 && !roofs.empty();
    const V3 at = onRoof ? roofs[static_cast<size_t>(rng.Int(0, static_cast<int>(roofs.size())))].corner
                         : sidewalk(block, rng.Int(0, 4), -15);
    Json o = place("HiddenObject" + std::to_string(k), "templates/hidden_object.json", at);
    o["components"] = Json::array({{{"type", "HiddenObject"}, {"Index", k}}});
    children.push_back(o);
  }
  // Aid kits on the blocks the hidden objects left, so that no two pickups share a spot; the
  // first lies a few steps north of the hero's start, on the sidewalk east of block (2, 2).
  children.push_back(place("Aid0", "templates/aid.json", sidewalk(2 + 2 * kBlocks, 0, 8)));
  for (int k = 1; k < kAids; ++k) {
    const int block = order[static_cast<size_t>(kHidden + k)];
    children.push_back(place("Aid" + std::to_string(k), "templates/aid.json", sidewalk(block, rng.Int(0, 4), 15)));
  }
  stats.hiddenObjects = kHidden;
  stats.aids = kAids;
  // The game counts the hidden objects under this holder against the number it expects.
  Json root = {{"name", "Pickups"},
               {"components", Json::array({{{"type", "HiddenObjectSet"}}})},
               {"children", children}};
  return Json{{"objects", Json::array({root})}}.dump() + "\n";
}

Files GenerateCity(uint64_t seed, CityStats& stats) {
  Rng rng(seed);
  Files files;
  files["materials/asphalt.json"] = MaterialFile("CityAsphalt", {1, 1, 1}, false);
  files["materials/concrete.json"] = MaterialFile("CityConcrete", {1, 1, 1}, false);
  files["materials/facade.json"] = MaterialFile("CityFacade", {1, 1, 1}, false);
  files["materials/lights.json"] = MaterialFile("CityLights", {1, 1, 1}, true);
  files["materials/water.json"] = MaterialFile("CityWater", {0.05, 0.09, 0.16}, false, {0.0, 0.015, 0.04, 1});

  Json blocks = Json::array();
  std::vector<std::vector<Roof>> roofs;  // by block, j * kBlocks + i
  for (int j = 0; j < kBlocks; ++j) {
    for (int i = 0; i < kBlocks; ++i) {
      BlockOut b = MakeBlock(rng, i, j, stats);
      files["meshes/block_" + std::to_string(i) + "_" + std::to_string(j) + ".json"] = b.mesh;
      blocks.push_back(b.object);
      roofs.push_back(std::move(b.roofs));
    }
  }
  files["pickups.json"] = MakePickups(seed, roofs, stats);

  MeshBuilder streets, water;
  Json crossings = MakeStreets(streets, stats);
  Json quayLamps = Json::array();
  Json front = MakeWaterfront(water, stats, quayLamps, streets);
  stats.triangles += streets.triangleCount() + water.triangleCount();
  files["meshes/streets.json"] = streets.ToJson();
  files["meshes/water.json"] = water.ToJson();

  Json streetsObj = Object("Streets", 0, 0, 0);
  streetsObj["components"] = Json::array({Renderer("gen/city/meshes/streets.json", {kMatAsphalt, kMatConcrete})});
  Json ground = Json::array();
  ground.push_back(SolidBox("Road", {0, -0.5, 0}, {2 * kEdge, 1, 2 * kEdge}, kAreaRoad, kLayerRoad));
  const double far = kEdge + kOutskirts, pz1 = kEdge + kPromenade;
  // Ground beyond the outer road (not part of the navigation mesh) and invisible walls at its rim.
  ground.push_back(SolidBox("OutskirtsWest", {-(kEdge + far) / 2, -0.5, (pz1 - far) / 2}, {kOutskirts, 1, pz1 + far}, -1));
  ground.push_back(SolidBox("OutskirtsEast", {(kEdge + far) / 2, -0.5, (pz1 - far) / 2}, {kOutskirts, 1, pz1 + far}, -1));
  ground.push_back(SolidBox("OutskirtsSouth", {0, -0.5, -(kEdge + far) / 2}, {2 * kEdge, 1, kOutskirts}, -1));
  ground.push_back(SolidBox("RimWest", {-far - 0.5, 40, (pz1 - far) / 2}, {1, 80, pz1 + far}, -1));
  ground.push_back(SolidBox("RimEast", {far + 0.5, 40, (pz1 - far) / 2}, {1, 80, pz1 + far}, -1));
  ground.push_back(SolidBox("RimSouth", {0, 40, -far - 0.5}, {2 * far + 2, 80, 1}, -1));
  streetsObj["children"] = ground;
  for (auto& c : crossings) streetsObj["children"].push_back(c);

  Json waterfront = {{"name", "Waterfront"}, {"static", true}, {"children", front}};
  for (auto& l : quayLamps) waterfront["children"].push_back(l);

  Json city = {{"name", "City"},
               {"static", true},
               {"children", Json::array({NightLook(), streetsObj, {{"name", "Blocks"}, {"static", true}, {"children", blocks}},
                                         waterfront, MakeDistricts(rng, stats)})}};
  Json doc = {{"objects", Json::array({city})}};
  files["city.json"] = doc.dump() + "\n";
  return files;
}

}  // namespace citygen
