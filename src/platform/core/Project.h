#pragma once
// Project settings from assets/project.json: tags, the 32 named layers, which layer pairs
// ignore each other, gravity, the fixed step and the scene list (build index order).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace vigil {

class Project {
 public:
  Project();  // built-in defaults: the game's tags and layers, everything collides

  // Reads `path` over the defaults; false + err on a malformed file (this object unchanged).
  bool LoadFile(const std::string& path, std::string& err);
  bool LoadJson(const std::string& text, const std::string& label, std::string& err);

  bool HasTag(std::string_view tag) const;
  int LayerIndex(std::string_view name) const;  // -1 when unknown
  const std::string& LayerName(int layer) const;
  bool LayersCollide(int a, int b) const;
  uint32_t CollisionMask(int layer) const { return _collides[static_cast<size_t>(layer & 31)]; }
  // Mask of the named layers; unknown names are skipped.
  uint32_t Mask(std::initializer_list<std::string_view> names) const;

  const std::vector<std::string>& tags() const { return _tags; }
  const std::vector<std::string>& scenes() const { return _scenes; }
  Vec3 gravity() const { return _gravity; }
  float fixedStep() const { return _fixedStep; }

 private:
  std::vector<std::string> _tags;
  std::array<std::string, 32> _layers;
  std::array<uint32_t, 32> _collides;
  std::vector<std::string> _scenes;
  Vec3 _gravity{0, -9.81f, 0};
  float _fixedStep = 0.02f;
};

}  // namespace vigil
