/*
 * Generates the JSON for three car models from one table of measurements. For each shape,
 * BuildCars writes a template, which is the object tree with its components and materials, and
 * four meshes that the template refers to by path. Cars stand on y = 0 centred on the origin, with
 * X across, Y up and the front towards +Z. Body, glass, lamps and wheels are all derived from the
 * same CarShape, so a changed measurement moves them together.
 */
#include "Cars.h"

#include <array>
#include <vector>

#include "CharacterBuilder.h"
#include "MeshBuilder.h"

namespace chargen {

namespace {

// The table fills this by position and all fields after the names are doubles, so a swapped or
// inserted field still compiles but bends the car. Keep the order here and in Shapes the same.
struct CarShape {
  std::string file, root;
  double length, width;
  double clearance;  // underside above the road
  double belt;       // top of the lower body
  double roof;       // top of the cabin
  double roofWidth;
  double baseBack, baseFront;  // cabin's foot along Z (rear window, windscreen)
  double topBack, topFront;    // roof's back and front edges
  double wheelRadius;
  double axleFront, axleBack;
};

const std::vector<CarShape>& Shapes() {
  // The van has the same value, -2.42, for baseBack and topBack, which makes its rear window
  // upright; the other two lean forward.
  static const std::vector<CarShape> s = {
      {"sedan", "Sedan", 4.5, 1.8, 0.22, 0.86, 1.43, 1.46, -1.3, 0.95, -0.75, 0.3, 0.33, 1.38,
       -1.35},
      {"hatchback", "Hatchback", 3.95, 1.74, 0.2, 0.86, 1.5, 1.42, -1.8, 0.72, -1.62, 0.12, 0.31,
       1.2, -1.2},
      {"van", "Van", 4.9, 1.96, 0.26, 1.04, 2.08, 1.78, -2.42, 1.45, -2.42, 0.9, 0.36, 1.6, -1.62},
  };
  return s;
}

// Stands in wherever the other side brings the colour: paint and glass have white vertices under a
// coloured material, while trim, lamps and wheels have coloured vertices under a white one.
const Rgb kWhite{1, 1, 1, 1};
const Rgb kTrim = Hex(0x26282c);
const Rgb kGrille = Hex(0x0e0f11);
const Rgb kTyre = Hex(0x121212);
const Rgb kHub = Hex(0x9aa0a8);
const Rgb kHeadLight{1, 0.95, 0.8, 1};
const Rgb kTailLight{0.95, 0.06, 0.05, 1};

double HalfW(const CarShape& s) { return s.width / 2; }

// The cabin's glass, inset a little from the body's sides.
std::array<V3, 8> Cabin(const CarShape& s, double grow = 0) {
  // `grow` pushes the outline out on X and Z but leaves the heights alone. The first four corners
  // are at the belt and the next four at the roof in the same order, so corner i + 4 is above
  // corner i; BodyMesh relies on this for its posts.
  const double wb = HalfW(s) - 0.07 + grow, wt = s.roofWidth / 2 + grow;
  return {V3{-wb, s.belt, s.baseBack - grow}, {wb, s.belt, s.baseBack - grow},
          {wb, s.belt, s.baseFront + grow},   {-wb, s.belt, s.baseFront + grow},
          {-wt, s.roof, s.topBack - grow},    {wt, s.roof, s.topBack - grow},
          {wt, s.roof, s.topFront + grow},    {-wt, s.roof, s.topFront + grow}};
}

// A thin post from `a` (at the belt) to `b` (at the roof), `t` thick on X and Z.
void Pillar(MeshBuilder& m, V3 a, V3 b, double t) {
  // `t` is applied both ways from the line, so 0.04 gives a post 0.08 across.
  m.Hex({V3{a.x - t, a.y, a.z - t},
         {a.x + t, a.y, a.z - t},
         {a.x + t, a.y, a.z + t},
         {a.x - t, a.y, a.z + t},
         {b.x - t, b.y, b.z - t},
         {b.x + t, b.y, b.z - t},
         {b.x + t, b.y, b.z + t},
         {b.x - t, b.y, b.z + t}});
}

Json BodyMesh(const CarShape& s) {
  MeshBuilder m;
  const double hw = HalfW(s), hl = s.length / 2;
  // The sub-mesh numbers are positions in the materials array that CarTemplate gives to "Body":
  // trim first, then paint.
  m.SetSubMesh(0);  // trim
  m.SetColor(kTrim);
  m.Box({0, s.clearance + 0.1, hl - 0.02}, {s.width + 0.03, 0.2, 0.14});
  m.Box({0, s.clearance + 0.1, -hl + 0.02}, {s.width + 0.03, 0.2, 0.14});
  for (double side : {-1.0, 1.0}) {
    m.Box({side * (hw + 0.005), s.clearance + 0.05, 0}, {0.04, 0.1, s.length * 0.62});
    for (double axle : {s.axleFront, s.axleBack}) {
      // A wheel's top is at twice its radius, since it stands on the road. The strip is centred
      // 0.03 above that, at 0.69 for the sedan.
      m.Box({side * (hw + 0.015), s.wheelRadius * 2 + 0.03, axle},
            {0.05, 0.07, s.wheelRadius * 2.5});
    }
  }
  m.SetColor(kGrille);
  m.Box({0, s.belt - 0.22, hl + 0.005}, {s.width * 0.42, 0.14, 0.02});
  m.SetSubMesh(1);  // paint
  m.SetColor(kWhite);
  // Fills the height from the bumpers' top to the belt, 0.42 to 0.86 for the sedan. It is 0.04
  // shorter than the car, so the bumpers stand out.
  m.Box({0, (s.clearance + 0.2 + s.belt) / 2, 0},
        {s.width, s.belt - s.clearance - 0.2, s.length - 0.04});
  m.Box({0, s.clearance + 0.1, 0},
        {s.width - 0.02, 0.2, s.length - 0.3});  // sills between the bumpers
  // Roof slab over the glass, and the posts at the glass's corners.
  const std::array<V3, 8> g = Cabin(s, 0.015);
  m.Hex({g[4], g[5], g[6], g[7], g[4] + V3{0, 0.05, 0}, g[5] + V3{0, 0.05, 0},
         g[6] + V3{0, 0.05, 0}, g[7] + V3{0, 0.05, 0}});
  for (int i = 0; i < 4; ++i)
    Pillar(m, g[static_cast<size_t>(i)], g[static_cast<size_t>(i) + 4], 0.04);
  // The middle posts join the midpoints of the cabin's foot and roof, z -0.175 to -0.225 for the
  // sedan, so they lean with the windows.
  const V3 midBase{0, s.belt, (s.baseBack + s.baseFront) / 2},
      midTop{0, s.roof, (s.topBack + s.topFront) / 2};
  for (double side : {-1.0, 1.0}) {
    Pillar(m, {side * (hw - 0.06), midBase.y, midBase.z},
           {side * (s.roofWidth / 2 + 0.01), midTop.y, midTop.z}, 0.035);
  }
  return m.ToJson();
}

Json GlassMesh(const CarShape& s) {
  MeshBuilder m;
  m.SetColor(kWhite);
  m.Hex(Cabin(s), true);
  return m.ToJson();
}

Json LightsMesh(const CarShape& s) {
  MeshBuilder m;
  const double hw = HalfW(s), hl = s.length / 2;
  for (double side : {-1.0, 1.0}) {
    m.SetColor(kHeadLight);
    // CarTemplate repeats these lamp offsets for the flares; change both together or the glow
    // leaves its lamp.
    m.Box({side * (hw - 0.24), s.belt - 0.12, hl + 0.01}, {0.34, 0.11, 0.03});
    m.SetColor(kTailLight);
    m.Box({side * (hw - 0.2), s.belt - 0.1, -hl - 0.01}, {0.3, 0.12, 0.03});
  }
  return m.ToJson();
}

Json WheelsMesh(const CarShape& s) {
  MeshBuilder m;
  for (double side : {-1.0, 1.0}) {
    for (double axle : {s.axleFront, s.axleBack}) {
      // The centre is one radius up, so the tyre just touches the road.
      const V3 c{side * (HalfW(s) - 0.1), s.wheelRadius, axle};
      m.SetColor(kTyre);
      m.CylinderX(c, s.wheelRadius, 0.24, 14);
      m.SetColor(kHub);
      // Wider than the tyre by 0.01, so the hub's ends show 0.005 outside it on both sides.
      m.CylinderX(c, s.wheelRadius * 0.55, 0.25, 10);
    }
  }
  return m.ToJson();
}

Json MeshPart(const std::string& name, const std::string& mesh, Json materials) {
  Json o = Object(name);
  AddComponent(o, "MeshRenderer", {{"mesh", mesh}, {"materials", std::move(materials)}});
  return o;
}

Json Flare(const std::string& name, V3 at, Rgb color, double size, double spin) {
  Json o = Object(name, at, {}, {size, size, size});
  Json m =
      Material(name.rfind("Head", 0) == 0 ? "car_flare_head" : "car_flare_tail", color, true, true);
  m["mainTexture"] = kGlowTexture;
  AddComponent(o, "MeshRenderer", {{"mesh", "Quad"}, {"materials", Json::array({m})}});
  AddComponent(o, "LightQuad", {{"_rotationSpeed", spin}});
  return o;
}

Json CarTemplate(const CarShape& s) {
  // The paths built from this must match the "meshes/" keys in BuildCars, or the parts point to
  // meshes that are not written.
  const std::string meshes = kCarDir + "meshes/" + s.file;
  Json root = Object(s.root);
  root["layer"] = kLayerVehicle;
  AddComponent(root, "Rigidbody", {{"mass", 1200}, {"isKinematic", true}});
  // Spans from the underside to the roof: for the sedan 1.21 high, centred at 0.825.
  AddComponent(root, "BoxCollider",
               {{"center", Arr({0, (s.clearance + s.roof) / 2, 0})},
                {"size", Arr({s.width, s.roof - s.clearance, s.length})}});
  // The path must match the root's name and the "Body" child added below.
  AddComponent(root, "CarPainterScript", {{"MeshToBePainted", Ref(s.root + "/Body")}});
  // Body, windows, lamps and wheels in one or two draw calls (the glow quads stay apart).
  AddComponent(root, "MergedRenderer", {{"lodDistances", Json::array({1000, 1000})}});

  Json trim = Material("body_trim", kWhite);
  Json paint = Material("car_paint", Hex(0x8a8f99));
  paint["_ReflectColor"] = Arr(Hex(0x5a5f66));
  AddChild(root, MeshPart("Body", meshes + "_body.json", Json::array({trim, paint})));
  Json glass = Material("car_glass", Hex(0x1b2430));
  glass["_ReflectColor"] = Arr(Hex(0x6f7f99));
  AddChild(root, MeshPart("Windows", meshes + "_windows.json", Json::array({glass})));
  AddChild(root, MeshPart("Lights", meshes + "_lights.json",
                          Json::array({Material("car_lights", kWhite, true)})));
  AddChild(root, MeshPart("Wheels", meshes + "_wheels.json",
                          Json::array({Material("car_wheels", kWhite)})));
  const double hw = HalfW(s), hl = s.length / 2;
  for (double side : {-1.0, 1.0}) {
    const std::string lr = side < 0 ? "L" : "R";
    // Set 0.08 beyond the car's end, clear of the lamp face at 0.025, so the glow is drawn in
    // front of it.
    AddChild(root, Flare("HeadFlare_" + lr, {side * (hw - 0.24), s.belt - 0.12, hl + 0.08},
                         {1, 0.93, 0.78, 0.9}, 0.75, 20));
    AddChild(root, Flare("TailFlare_" + lr, {side * (hw - 0.2), s.belt - 0.1, -hl - 0.08},
                         {1, 0.12, 0.08, 0.8}, 0.5, 20));
  }
  Json doc;
  // Wrapped last, when the root already has its components and children.
  doc["objects"] = Json::array({root});
  return doc;
}

}  // namespace

// Keys are paths relative to the car directory. The three shapes give five entries each, fifteen
// in all.
std::map<std::string, Json> BuildCars() {
  std::map<std::string, Json> out;
  for (const CarShape& s : Shapes()) {
    out[s.file + ".json"] = CarTemplate(s);
    out["meshes/" + s.file + "_body.json"] = BodyMesh(s);
    out["meshes/" + s.file + "_windows.json"] = GlassMesh(s);
    out["meshes/" + s.file + "_lights.json"] = LightsMesh(s);
    out["meshes/" + s.file + "_wheels.json"] = WheelsMesh(s);
  }
  return out;
}

}  // namespace chargen
