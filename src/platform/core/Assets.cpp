#include "platform/core/Assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace vigil {

Assets::Assets(std::string root) : _root(std::move(root)) {}

bool Assets::Check(const std::string& rel, std::string& err) const {
  if (rel.empty()) {
    err = "empty asset path";
    return false;
  }
  fs::path p(rel);
  if (p.is_absolute() || rel.find('\\') != std::string::npos || rel.find('\0') != std::string::npos) {
    err = "asset path '" + rel + "' must be relative to assets/";
    return false;
  }
  fs::path norm = p.lexically_normal();
  if (norm.empty() || *norm.begin() == "..") {
    err = "asset path '" + rel + "' leaves assets/";
    return false;
  }
  if (_root.empty()) return true;
  std::error_code ec;
  fs::path base = fs::weakly_canonical(fs::path(_root), ec);
  fs::path full = fs::weakly_canonical(fs::path(_root) / norm, ec);
  auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
  if (ec || b != base.end()) {
    err = "asset path '" + rel + "' leaves assets/";
    return false;
  }
  return true;
}

std::string Assets::FullPath(const std::string& rel) const {
  return (fs::path(_root) / fs::path(rel).lexically_normal()).string();
}

bool Assets::ReadText(const std::string& rel, std::string& out, std::string& err) const {
  if (!Check(rel, err)) return false;
  std::ifstream f(FullPath(rel), std::ios::binary);
  if (!f) {
    err = "assets/" + rel + ": cannot open";
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

bool Assets::Exists(const std::string& rel) const {
  std::string err;
  std::error_code ec;
  return Check(rel, err) && fs::is_regular_file(FullPath(rel), ec);
}

std::string Assets::Locate(const std::string& start) {
  std::error_code ec;
  fs::path p = fs::absolute(start, ec);
  for (int i = 0; i < 6 && !p.empty(); ++i) {
    if (fs::is_regular_file(p / "assets" / "project.json", ec)) return (p / "assets").string();
    if (p == p.parent_path()) break;
    p = p.parent_path();
  }
  return {};
}

}  // namespace vigil
