// citygen: writes the night city into a folder (the build passes <build>/assets/gen/city).
//   citygen --out DIR [--seed N]     generate
//   citygen --check DIR [--seed N]   exit 1 unless DIR holds exactly what the seed generates
// Every file is written under a temporary name and renamed into place, city.json last, so a
// build or a game reading the folder meanwhile never sees half a file.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CityGen.h"

namespace fs = std::filesystem;

namespace {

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

int Usage() {
  std::fprintf(stderr, "usage: citygen --out DIR [--seed N] | --check DIR [--seed N]\n");
  return 2;
}

bool SameAsFile(const fs::path& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::string on((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return in.good() || in.eof() ? on == text : false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  bool check = false;
  uint64_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--out" || a == "--check") && i + 1 < argc) {
      check = a == "--check";
      out = argv[++i];
    } else if (a == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else {
      return Usage();
    }
  }
  if (out.empty()) return Usage();

  citygen::CityStats stats;
  citygen::Files files = citygen::GenerateCity(seed, stats);
  if (check) {
    // Also proves the generator deterministic: the build wrote these files in another run.
    for (const auto& [name, text] : files) {
      if (!SameAsFile(fs::path(out) / name, text)) {
        std::fprintf(stderr, "citygen: %s differs from what seed %llu generates\n", name.c_str(),
                     static_cast<unsigned long long>(seed));
        return 1;
      }
    }
    std::printf("citygen: %zu files match seed %llu\n", files.size(), static_cast<unsigned long long>(seed));
    return 0;
  }
  const auto city = files.find("city.json");
  for (const auto& [name, text] : files) {
    if (name == "city.json") continue;
    if (!WriteAtomically(fs::path(out) / name, text)) {
      std::fprintf(stderr, "citygen: cannot write %s\n", (fs::path(out) / name).string().c_str());
      return 1;
    }
  }
  if (!WriteAtomically(fs::path(out) / "city.json", city->second)) {
    std::fprintf(stderr, "citygen: cannot write %s\n", (fs::path(out) / "city.json").string().c_str());
    return 1;
  }
  std::printf(
      "citygen: seed %llu: %d blocks, %d buildings, %d windows, %d street lights, %d crossings, %zu triangles; "
      "%d walker and %d traffic districts under %d detectors, %d waypoints; %d hidden objects, %d aid kits\n",
      static_cast<unsigned long long>(seed), stats.blocks, stats.buildings, stats.windows, stats.lights, stats.crossings,
      stats.triangles, stats.walkerDistricts, stats.trafficDistricts, stats.detectors, stats.waypoints, stats.hiddenObjects, stats.aids);
  return 0;
}
