/*
 * Holds a project's tags, layers, layer collision matrix, gravity, fixed step and scene list,
 * starting from built-in defaults that a JSON file can replace key by key. LoadFile reads the
 * bytes and hands them to LoadJson, which checks and applies each key to a copy and commits the
 * copy at the end. The lookups then answer by layer name or number from the same name table and
 * bit matrix that the load filled.
 */
#include "platform/core/Project.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace vigil {

Project::Project() {
  _tags = {"Untagged", "Player", "Detector", "Waypoint", "TrafficWaypoint", "Water", "MainCamera",
           "EditorOnly"};
  _layers[0] = "Default";
  _layers[1] = "TransparentFX";
  _layers[2] = "Ignore Raycast";
  _layers[4] = "Water";
  _layers[5] = "UI";
  _layers[11] = "Road";
  // One row per layer and one bit per partner; all ones means every pair collides.
  _collides.fill(0xffffffffu);
  _scenes = {"menu", "game"};
}

bool Project::LoadFile(const std::string& path, std::string& err) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    err = path + ": cannot open";
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return LoadJson(ss.str(), path, err);
}

bool Project::LoadJson(const std::string& text, const std::string& label, std::string& err) {
  using nlohmann::json;
  json j;
  if (!ParseJsonText(text, label, j, err)) return false;
  if (!j.is_object()) {
    err = label + ": not a JSON object";
    return false;
  }
  // Starting from the current values lets an absent key keep its setting, and a failure at any
  // later key leaves this project unchanged.
  Project p = *this;
  auto fail = [&](const std::string& m) {
    err = label + ": " + m;
    return false;
  };
  if (j.contains("tags")) {
    if (!j["tags"].is_array()) return fail("'tags' must be a list of strings");
    p._tags.clear();
    for (auto& t : j["tags"]) {
      if (!t.is_string()) return fail("'tags' must be a list of strings");
      p._tags.push_back(t.get<std::string>());
    }
  }
  if (j.contains("layers")) {
    if (!j["layers"].is_object()) return fail("'layers' must map layer numbers to names");
    p._layers.fill("");
    for (auto& [k, v] : j["layers"].items()) {
      int idx = -1;
      // The whole key must be a number: "12x" parses as 12 but stops before the end, so it is
      // refused like "32".
      auto [end, ec] = std::from_chars(k.data(), k.data() + k.size(), idx);
      if (ec != std::errc() || end != k.data() + k.size()) idx = -1;
      if (idx < 0 || idx > 31 || !v.is_string()) return fail("bad layer entry " + Log::Quote(k));
      p._layers[static_cast<size_t>(idx)] = v.get<std::string>();
    }
  }
  // Must follow the layers block, because the names are looked up in the table just loaded. The
  // matrix is reset first, so pairs ignored by an earlier load do not linger.
  if (j.contains("ignoreCollisions")) {
    auto& ic = j["ignoreCollisions"];
    if (!ic.is_array()) return fail("'ignoreCollisions' must be a list of layer-name pairs");
    p._collides.fill(0xffffffffu);
    for (auto& pair : ic) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
        return fail("'ignoreCollisions' must be a list of layer-name pairs");
      }
      int a = p.LayerIndex(pair[0].get<std::string>()), b = p.LayerIndex(pair[1].get<std::string>());
      if (a < 0 || b < 0) return fail("'ignoreCollisions' names an unknown layer");
      // Both rows are cleared to keep the matrix symmetric: for layers 4 and 11, bit 11 of row 4
      // and bit 4 of row 11. A layer paired with itself stops colliding with itself.
      p._collides[static_cast<size_t>(a)] &= ~(1u << b);
      p._collides[static_cast<size_t>(b)] &= ~(1u << a);
    }
  }
  if (j.contains("gravity")) {
    auto& g = j["gravity"];
    float f[3];
    if (!g.is_array() || g.size() != 3 || !ToFloat(g[0], f[0]) || !ToFloat(g[1], f[1]) || !ToFloat(g[2], f[2])) {
      return fail("'gravity' must be [x, y, z], numbers that fit a float");
    }
    p._gravity = {f[0], f[1], f[2]};
  }
  if (j.contains("fixedStep")) {
    float step = 0;
    if (!ToFloat(j["fixedStep"], step) || !(step > 0)) return fail("'fixedStep' must be a number of seconds > 0");
    p._fixedStep = step;
  }
  if (j.contains("scenes")) {
    if (!j["scenes"].is_array()) return fail("'scenes' must be a list of names");
    p._scenes.clear();
    for (auto& s : j["scenes"]) {
      if (!s.is_string()) return fail("'scenes' must be a list of names");
      const std::string name = s.get<std::string>();
      // A name is read as assets/scenes/NAME.json: it must stay inside that folder, as every
      // asset path must stay inside assets/.
      const std::filesystem::path file =
          std::filesystem::path("scenes/" + name + ".json").lexically_normal();
      // The normalised path must still begin with "scenes": "../x" becomes "x.json" and is
      // refused, while "a/../b" becomes "scenes/b.json" and passes, stored as written. Backslashes
      // are refused separately because not every platform treats them as separators.
      if (name.empty() || name.find('\\') != std::string::npos ||
          name.find('\0') != std::string::npos || std::filesystem::path(name).is_absolute() ||
          file.empty() || *file.begin() != "scenes") {
        return fail("'scenes' entry " + Log::Quote(name) +
                    " must name a scene file inside assets/scenes/");
      }
      p._scenes.push_back(name);
    }
  }
  *this = std::move(p);
  return true;
}

bool Project::HasTag(std::string_view tag) const {
  for (auto& t : _tags) {
    if (t == tag) return true;
  }
  return false;
}

// Unnamed slots are skipped, so an empty name gives -1 rather than the first free layer; for a
// duplicated name the lowest index wins.
int Project::LayerIndex(std::string_view name) const {
  for (size_t i = 0; i < _layers.size(); ++i) {
    if (!_layers[i].empty() && _layers[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// The mask keeps any number inside the 32 slots, so 32 reads layer 0.
const std::string& Project::LayerName(int layer) const { return _layers[static_cast<size_t>(layer & 31)]; }

bool Project::LayersCollide(int a, int b) const {
  return (_collides[static_cast<size_t>(a & 31)] >> (b & 31)) & 1u;
}

// Unknown names add no bit; with the default layers, "Default" and "Water" give 1 + 16 = 17.
uint32_t Project::Mask(std::initializer_list<std::string_view> names) const {
  uint32_t m = 0;
  for (auto n : names) {
    int i = LayerIndex(n);
    if (i >= 0) m |= 1u << i;
  }
  return m;
}

}  // namespace vigil
