#pragma once
// The night city, generated from a seed: a street grid of blocks with buildings, lit windows,
// sidewalks, crossings, street lights and a waterfront, the static colliders with their
// navigation areas, and the districts (walker loops on the sidewalks, traffic loops on the
// lanes) under their detectors. The same seed gives byte-identical files.
#include <cstdint>
#include <map>
#include <string>

namespace citygen {

struct CityStats {
  int blocks = 0, buildings = 0, windows = 0, lights = 0, crossings = 0;
  int walkerDistricts = 0, trafficDistricts = 0, detectors = 0, waypoints = 0;
  int hiddenObjects = 0, aids = 0;
  size_t triangles = 0;
};

// Files by path relative to the output folder (<build>/assets/gen/city): "city.json", "meshes/...",
// "pickups.json" (the hidden objects and aid kits, a template of its own).
using Files = std::map<std::string, std::string>;

Files GenerateCity(uint64_t seed, CityStats& stats);

}  // namespace citygen
