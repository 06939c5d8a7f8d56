// Synthesises the game's sound effects and music loops as 16-bit PCM mono 44.1 kHz WAVs, then
// measures every file it wrote (peak, RMS, and for loops the join of end to start).
//
//   vigil_sounds --out DIR     writes DIR/sounds/<Effect>.wav and DIR/music/<Loop>.wav, checks them
//   vigil_sounds --check DIR   checks the files already there
// Exit status 1 when a file is missing, clips, is silent, or a loop does not join cleanly.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Recipes.h"
#include "WavFile.h"

namespace fs = std::filesystem;
using namespace sounds;

namespace {

constexpr float kMaxPeak = 0.98f;  // below full scale with headroom for resampling
constexpr float kMinRms = 0.01f;   // -40 dBFS: anything quieter counts as silent
constexpr float kMaxEdge = 0.02f;  // effects start and end at rest (no click)
constexpr double kMinLoop = 30, kMaxLoop = 60;

float Db(float v) { return v > 0 ? 20.f * std::log10(v) : -999.f; }

std::string PathOf(const fs::path& dir, const Recipe& r) {
  return (dir / (r.loop ? "music" : "sounds") / (std::string(r.name) + ".wav")).string();
}

// A loop joins cleanly when the step from its last sample to its first is no larger than the
// steps the music takes anyway.
bool CheckLoopJoin(const std::vector<float>& s, float& seam, float& typical) {
  double sum = 0;
  for (size_t i = 1; i < s.size(); ++i) sum += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
  typical = static_cast<float>(std::sqrt(sum / double(s.size() - 1)));
  seam = std::fabs(s.front() - s.back());
  return seam <= 4 * typical + 1e-4f;
}

bool Check(const fs::path& dir, const Recipe& r) {
  const std::string path = PathOf(dir, r);
  std::vector<float> s;
  std::string err;
  if (!ReadWav(path, s, err)) {
    std::fprintf(stderr, "sounds: %s\n", err.c_str());
    return false;
  }
  float peak = 0;
  double sum = 0;
  for (float v : s) {
    peak = std::max(peak, std::fabs(v));
    sum += double(v) * v;
  }
  const float rms = s.empty() ? 0.f : static_cast<float>(std::sqrt(sum / double(s.size())));
  const double seconds = double(s.size()) / kRate;
  std::string problems;
  if (peak >= kMaxPeak) problems += " clips";
  if (rms < kMinRms) problems += " silent";
  if (r.loop) {
    float seam = 0, typical = 0;
    if (seconds < kMinLoop || seconds > kMaxLoop) problems += " loop-length";
    if (!CheckLoopJoin(s, seam, typical)) problems += " loop-join";
    std::printf("  %-14s %6.2f s  peak %6.1f dBFS  rms %6.1f dBFS  join %.4f (typical step %.4f)\n",
                r.name, seconds, Db(peak), Db(rms), seam, typical);
  } else {
    if (s.empty() || std::fabs(s.front()) > kMaxEdge || std::fabs(s.back()) > kMaxEdge)
      problems += " edge-click";
    std::printf("  %-14s %6.2f s  peak %6.1f dBFS  rms %6.1f dBFS\n", r.name, seconds, Db(peak),
                Db(rms));
  }
  if (!problems.empty()) std::fprintf(stderr, "sounds: %s:%s\n", path.c_str(), problems.c_str());
  return problems.empty();
}

std::vector<Recipe> All() {
  std::vector<Recipe> all = Effects();
  all.insert(all.end(), MusicLoops().begin(), MusicLoops().end());
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "--out") != 0 && std::strcmp(argv[1], "--check") != 0)) {
    std::fprintf(stderr, "usage: %s --out DIR | --check DIR\n", argv[0]);
    return 2;
  }
  const fs::path dir = argv[2];
  const bool write = std::strcmp(argv[1], "--out") == 0;
  if (write) {
    std::error_code ec;
    fs::create_directories(dir / "sounds", ec);
    fs::create_directories(dir / "music", ec);
    for (const Recipe& r : All()) {
      std::string err;
      if (!WriteWav(PathOf(dir, r), r.make(), err)) {
        std::fprintf(stderr, "sounds: %s\n", err.c_str());
        return 1;
      }
    }
  }
  bool ok = true;
  std::printf("sounds in %s:\n", dir.string().c_str());
  for (const Recipe& r : All()) ok = Check(dir, r) && ok;
  return ok ? 0 : 1;
}
