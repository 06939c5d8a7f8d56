// chargen: writes the characters (templates, clips, animator controllers) and the cars
// (templates, meshes) into the generated assets folder (the build passes <build>/assets/gen).
//   chargen --out DIR     generate DIR/characters/... and DIR/cars/...
//   chargen --check DIR   exit 1 unless DIR holds exactly what the generator makes
// Every file is written under a temporary name and renamed into place; templates go last, so
// a game or build reading meanwhile never finds a template naming a file not yet written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Cars.h"
#include "CharacterBuilder.h"
#include "Clips.h"
#include "Controllers.h"
#include "Looks.h"
#include "Textures.h"

namespace fs = std::filesystem;
using namespace chargen;

namespace {

struct OutFile {
  std::string path;  // below DIR
  std::string text;
};

std::string Text(const Json& j) { return j.dump(1) + "\n"; }

// Supporting files first, templates last.
std::vector<OutFile> Generate() {
  std::vector<OutFile> support, templates;
  const std::string clipDir = kCharacterDir + "anim/";
  for (const auto& [name, clip] : CharacterClips())
    support.push_back({"characters/anim/" + name + ".json", Text(clip)});
  for (const auto& [name, clip] : WingClips())
    support.push_back({"characters/anim/" + name + ".json", Text(clip)});
  support.push_back({"characters/hero.controller.json", Text(HeroController(clipDir))});
  support.push_back({"characters/npc.controller.json", Text(NpcController(clipDir))});
  support.push_back({"characters/wings.controller.json", Text(WingsController(clipDir))});
  support.push_back({"characters/textures/shadow.png", ShadowPng()});
  support.push_back({"cars/textures/glow.png", GlowPng()});
  for (const Look& l : Looks())
    templates.push_back({"characters/" + l.file + ".json", Text(BuildCharacter(l))});
  for (const auto& [name, j] : BuildCars()) {
    (name.find('/') == std::string::npos ? templates : support)
        .push_back({"cars/" + name, Text(j)});
  }
  support.insert(support.end(), templates.begin(), templates.end());
  return support;
}

bool WriteAtomically(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out.write(text.data(), static_cast<std::streamsize>(text.size()))) return false;
  }
  fs::rename(tmp, path, ec);
  return !ec;
}

bool SameAsFile(const fs::path& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string on((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return on == text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "--out" && std::string(argv[1]) != "--check")) {
    std::fprintf(stderr, "usage: chargen --out DIR | --check DIR\n");
    return 2;
  }
  const bool check = std::string(argv[1]) == "--check";
  const fs::path dir = argv[2];
  const std::vector<OutFile> files = Generate();
  size_t bytes = 0;
  for (const OutFile& f : files) {
    bytes += f.text.size();
    if (check) {
      if (!SameAsFile(dir / f.path, f.text)) {
        std::fprintf(stderr, "chargen: %s is missing or differs from what the generator makes\n",
                     f.path.c_str());
        return 1;
      }
    } else if (!WriteAtomically(dir / f.path, f.text)) {
      std::fprintf(stderr, "chargen: cannot write %s\n", (dir / f.path).string().c_str());
      return 1;
    }
  }
  std::printf("chargen: %zu files (%zu KB) %s\n", files.size(), bytes / 1024,
              check ? "match" : "written");
  return 0;
}
