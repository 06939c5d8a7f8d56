#pragma once
// JSON helpers shared by the character and car generators. Keys keep their insertion order and
// numbers are rounded to 1e-4, so the files read well and are byte-identical from run to run.
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

namespace chargen {

using Json = nlohmann::ordered_json;

struct V3 {
  double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }

inline double Round(double v) {
  const double r = std::round(v * 1e4) / 1e4;
  return r == 0 ? 0.0 : r;  // no "-0"
}
inline Json Arr(V3 v) { return Json::array({Round(v.x), Round(v.y), Round(v.z)}); }
inline Json Arr(std::initializer_list<double> l) {
  Json a = Json::array();
  for (double v : l) a.push_back(Round(v));
  return a;
}

// An RGBA colour, 0..1.
struct Rgb {
  double r = 1, g = 1, b = 1, a = 1;
};
inline Json Arr(Rgb c) { return c.a == 1 ? Arr({c.r, c.g, c.b}) : Arr({c.r, c.g, c.b, c.a}); }
// #RRGGBB given as a number (0xRRGGBB).
inline Rgb Hex(unsigned v, double a = 1) {
  return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, a};
}

// A scene-data object: {"name", "tag"?, "layer"?, "active"?, "transform", "components",
// "children"}.
Json Object(const std::string& name, V3 position = {}, V3 rotation = {}, V3 scale = {1, 1, 1});
// Appends a component {"type": type, ...fields} to `obj` and returns it.
Json& AddComponent(Json& obj, const std::string& type, Json fields = Json::object());
// Appends a child and returns it (the reference stays valid until the next AddChild on `obj`).
Json& AddChild(Json& obj, Json child);
inline Json Ref(const std::string& path) { return Json{{"ref", path}}; }
// An inline material definition; equal definitions load as one shared material.
Json Material(const std::string& name, Rgb color, bool unlit = false, bool transparent = false);

}  // namespace chargen
