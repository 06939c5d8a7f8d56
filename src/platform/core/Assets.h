#pragma once
// The game's data folders. Every data path the game reads is relative ("scenes/game.json",
// "gen/city/city.json") and must stay inside the folder it is found in. Two roots: the
// generated content the build writes into its own folder (everything under gen/), searched
// first, then the authored assets/ folder of the source tree. Either may be absent; the
// authored one is the one a game needs (project settings, scenes).
#include <string>
#include <vector>

namespace vigil {

class Assets {
 public:
  // `root`: the authored assets/ folder (empty: no assets at all). `generated`: the build's
  // folder of generated content, laid out like assets/ (it holds gen/); empty when none.
  explicit Assets(std::string root = {}, std::string generated = {});
  const std::string& root() const { return _root; }
  const std::string& generated() const { return _generated; }
  // False + err when `rel` is empty, absolute, or leaves the folder it is found in (also via
  // links).
  bool Check(const std::string& rel, std::string& err) const;
  // The file in the first root that has it; in the authored root when none has it.
  std::string FullPath(const std::string& rel) const;
  bool ReadText(const std::string& rel, std::string& out, std::string& err) const;
  bool Exists(const std::string& rel) const;

  // Finds assets/ from a starting directory upwards (the source tree or an install).
  static std::string Locate(const std::string& start);
  // The build's generated content beside the program (`programDir`/assets, holding gen/);
  // empty when there is none.
  static std::string LocateGenerated(const std::string& programDir);

 private:
  const std::string& RootOf(const std::string& normalised) const;

  std::string _root;
  std::string _generated;
};

}  // namespace vigil
