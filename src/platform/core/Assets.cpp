/*
 * Resolves relative asset paths against two root folders and reads the files found there. ReadText
 * and Exists pass a path through Check before FullPath builds the name to open. The root is picked
 * anew on each call and not cached, so a file that appears later in the generated folder takes
 * precedence.
 */
#include "platform/core/Assets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace vigil {

Assets::Assets(std::string root, std::string generated)
    : _root(std::move(root)), _generated(std::move(generated)) {
  // With an error code, a folder that does not exist makes equivalent return false instead of
  // throwing, and both roots are kept.
  std::error_code ec;
  // One folder given twice (an install with everything in one place) is one root.
  if (!_generated.empty() && !_root.empty() && fs::equivalent(_root, _generated, ec)) {
    _generated.clear();
  }
}

const std::string& Assets::RootOf(const std::string& normalised) const {
  std::error_code ec;
  if (!_generated.empty() && fs::exists(fs::path(_generated) / normalised, ec)) return _generated;
  return _root;
}

bool Assets::Check(const std::string& rel, std::string& err) const {
  if (rel.empty()) {
    err = "empty asset path";
    return false;
  }
  fs::path p(rel);
  if (p.is_absolute() || rel.find('\\') != std::string::npos || rel.find('\0') != std::string::npos) {
    err = "asset path " + Log::Quote(rel) + " must be relative to assets/";
    return false;
  }
  // Normalising first folds inner "..": "a/../b" becomes "b" and passes, "a/../../b" becomes
  // "../b" and is refused.
  fs::path norm = p.lexically_normal();
  if (norm.empty() || *norm.begin() == "..") {
    err = "asset path " + Log::Quote(rel) + " leaves assets/";
    return false;
  }
  if (_root.empty()) return true;
  const std::string& root = RootOf(norm.string());
  std::error_code ec;
  // Resolves links but accepts a tail that does not exist, so a missing file can pass here and
  // fail at opening.
  fs::path base = fs::weakly_canonical(fs::path(root), ec);
  fs::path full = fs::weakly_canonical(fs::path(root) / norm, ec);
  // Compares whole path components, so "/x/assets2" does not count as inside "/x/assets".
  auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
  if (ec || b != base.end()) {
    err = "asset path " + Log::Quote(rel) + " leaves assets/";
    return false;
  }
  return true;
}

// Does no checking itself; callers run Check first.
std::string Assets::FullPath(const std::string& rel) const {
  const fs::path norm = fs::path(rel).lexically_normal();
  return (fs::path(RootOf(norm.string())) / norm).string();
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
  // Tries the start folder and at most five parents.
  for (int i = 0; i < 6 && !p.empty(); ++i) {
    if (fs::is_regular_file(p / "assets" / "project.json", ec)) return (p / "assets").string();
    // The filesystem root is its own parent.
    if (p == p.parent_path()) break;
    p = p.parent_path();
  }
  return {};
}

std::string Assets::LocateGenerated(const std::string& programDir) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(programDir) / "assets", ec);
  return !ec && fs::is_directory(p / "gen", ec) ? p.string() : std::string();
}

}  // namespace vigil
