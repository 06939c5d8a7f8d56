/*
 * Draws two 64 by 64 white images whose alpha carries the shape, and returns them as PNG bytes.
 * Each texture is a formula for alpha over u and v, which run from -1 to 1 with the middle at 0;
 * Png samples it at every pixel centre.
 */
#include "Textures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace chargen {

namespace {

constexpr int kSize = 64;

template <class AlphaAt>
std::string Png(AlphaAt alphaAt) {
  std::vector<unsigned char> rgba(static_cast<size_t>(kSize * kSize * 4), 255);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = (x + 0.5) / kSize * 2 - 1, v = (y + 0.5) / kSize * 2 - 1;
      const double a = std::clamp(alphaAt(u, v), 0.0, 1.0);
      rgba[static_cast<size_t>((y * kSize + x) * 4 + 3)] =
          static_cast<unsigned char>(std::lround(a * 255));
    }
  }
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
      },
      &out, kSize, kSize, 4, rgba.data(), kSize * 4);
  return out;
}

double Smooth(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

}  // namespace

std::string ShadowPng() {
  // Full alpha up to a distance of 0.35, fading to none at 1, so the corners stay clear.
  return Png([](double u, double v) { return 1 - Smooth(0.35, 1.0, std::sqrt(u * u + v * v)); });
}

std::string GlowPng() {
  return Png([](double u, double v) {
    const double r = std::sqrt(u * u + v * v);
    // In the corners r exceeds 1; without the max, pow would get a negative base and return NaN.
    const double core = std::pow(std::max(0.0, 1 - r), 2.2);
    const double rays =
        0.35 * std::max(0.0, 1 - r) * (std::exp(-std::fabs(u) * 30) + std::exp(-std::fabs(v) * 30));
    return core + rays;
  });
}

}  // namespace chargen
