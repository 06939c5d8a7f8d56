#pragma once
// The assets/ folder: every data path the game reads is relative to it and must stay inside.
#include <string>

namespace vigil {

class Assets {
 public:
  explicit Assets(std::string root = {});
  const std::string& root() const { return _root; }
  // False + err when `rel` is empty, absolute, or leaves the assets folder (also via links).
  bool Check(const std::string& rel, std::string& err) const;
  std::string FullPath(const std::string& rel) const;
  bool ReadText(const std::string& rel, std::string& out, std::string& err) const;
  bool Exists(const std::string& rel) const;

  // Finds assets/ from a starting directory upwards (the source tree or an install).
  static std::string Locate(const std::string& start);

 private:
  std::string _root;
};

}  // namespace vigil
