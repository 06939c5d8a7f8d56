// texpack: compresses the generated pictures for the GPU. Every PNG under DIR (recursively)
// gets a KTX file beside it (same name, .ktx): ETC2 (RGB8, or RGBA8 with EAC alpha when any pixel
// is not opaque) with the whole mip chain, made again only when the PNG is newer. The game loads
// the KTX in place of the PNG when it is there and not older.
//   texpack --dir DIR [--stamp FILE] [--check MIN_PSNR_DB]
// --check: encodes every picture, decodes its level 0 again and fails when its PSNR is below
// MIN_PSNR_DB (a broken encoder, not a matter of taste); writes nothing.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "Etc2.h"

namespace fs = std::filesystem;

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Half(const std::vector<uint8_t>& src, int w, int h, int& nw, int& nh) {
  nw = std::max(1, w / 2), nh = std::max(1, h / 2);
  std::vector<uint8_t> out(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
  for (int y = 0; y < nh; ++y) {
    for (int x = 0; x < nw; ++x) {
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            const int sx = std::min(x * 2 + dx, w - 1), sy = std::min(y * 2 + dy, h - 1);
            sum +=
                src[(static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)) *
                        4 +
                    static_cast<size_t>(c)];
          }
        }
        out[(static_cast<size_t>(y) * static_cast<size_t>(nw) + static_cast<size_t>(x)) * 4 +
            static_cast<size_t>(c)] = static_cast<uint8_t>((sum + 2) / 4);
      }
    }
  }
  return out;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, bool alpha) {
  double se = 0;
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3 && !alpha) continue;
    // Colour under a transparent pixel is never seen.
    if (alpha && i % 4 != 3 && a[i - i % 4 + 3] == 0) continue;
    const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
    se += d * d;
    ++n;
  }
  if (n == 0 || se == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 / (se / static_cast<double>(n)));
}

bool Pack(const fs::path& png, double minPsnr, bool& failed) {
  int w = 0, h = 0, n = 0;
  uint8_t* px = stbi_load(png.string().c_str(), &w, &h, &n, 4);
  if (!px) {
    std::fprintf(stderr, "texpack: cannot read %s: %s\n", png.string().c_str(),
                 stbi_failure_reason());
    return false;
  }
  std::vector<uint8_t> level(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(px);
  bool alpha = false;
  for (size_t i = 3; i < level.size(); i += 4) alpha = alpha || level[i] != 255;
  std::vector<std::vector<uint8_t>> levels;
  int lw = w, lh = h;
  while (true) {
    levels.push_back(etc2::Encode(level.data(), lw, lh, alpha));
    if (levels.size() == 1 && minPsnr > 0) {
      const double p = Psnr(level, etc2::Decode(levels[0].data(), lw, lh, alpha), alpha);
      if (p < minPsnr) {
        std::fprintf(stderr, "texpack: %s decodes at %.1f dB (below %.1f)\n", png.string().c_str(),
                     p, minPsnr);
        failed = true;
      }
    }
    if (lw == 1 && lh == 1) break;
    int nw = 0, nh = 0;
    level = Half(level, lw, lh, nw, nh);
    lw = nw, lh = nh;
  }
  if (minPsnr > 0) return true;  // a check writes nothing
  std::vector<uint8_t> out = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31,
                              0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
  Put32(out, 0x04030201);
  Put32(out, 0);  // glType
  Put32(out, 1);  // glTypeSize
  Put32(out, 0);  // glFormat
  Put32(out, alpha ? etc2::kRgba8Eac : etc2::kRgb8);
  Put32(out, alpha ? 0x1908 : 0x1907);  // GL_RGBA / GL_RGB
  Put32(out, static_cast<uint32_t>(w));
  Put32(out, static_cast<uint32_t>(h));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 1);
  Put32(out, static_cast<uint32_t>(levels.size()));
  Put32(out, 0);
  for (auto& l : levels) {
    Put32(out, static_cast<uint32_t>(l.size()));
    out.insert(out.end(), l.begin(), l.end());
  }
  fs::path ktx = png;
  ktx.replace_extension(".ktx");
  fs::path tmp = ktx;
  tmp += ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!f) {
      std::fprintf(stderr, "texpack: cannot write %s\n", tmp.string().c_str());
      return false;
    }
  }
  fs::rename(tmp, ktx);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir, stamp;
  double minPsnr = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) {
      dir = argv[++i];
    } else if (!std::strcmp(argv[i], "--stamp") && i + 1 < argc) {
      stamp = argv[++i];
    } else if (!std::strcmp(argv[i], "--check") && i + 1 < argc) {
      minPsnr = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "texpack: unknown argument '%s'\nusage: texpack --dir DIR [--stamp FILE] "
                   "[--check MIN_PSNR_DB]\n",
                   argv[i]);
      return 2;
    }
  }
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "texpack: --dir must name a folder (got '%s')\n", dir.c_str());
    return 2;
  }
  bool failed = false;
  int packed = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file() || e.path().extension() != ".png") continue;
    fs::path ktx = e.path();
    ktx.replace_extension(".ktx");
    if (minPsnr <= 0 && fs::exists(ktx) &&
        fs::last_write_time(ktx) >= fs::last_write_time(e.path()))
      continue;
    if (!Pack(e.path(), minPsnr, failed)) return 1;
    ++packed;
  }
  if (!stamp.empty()) std::ofstream(stamp) << packed << " pictures packed\n";
  return failed ? 1 : 0;
}
