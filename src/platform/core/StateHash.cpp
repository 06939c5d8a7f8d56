#include "platform/core/StateHash.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace vigil {
namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

// A word-at-a-time round (as in xxHash64): every bit of `v` reaches the whole state, so a
// one-ulp change of one float gives an unrelated digest.
uint64_t Round(uint64_t h, uint64_t v) {
  h ^= std::rotl(v * kPrime2, 31) * kPrime1;
  return std::rotl(h, 27) * kPrime1 + 0x85EBCA77C2B2AE63ull;
}

uint64_t Avalanche(uint64_t h) {
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= 0x165667B19E3779F9ull;
  h ^= h >> 32;
  return h;
}

}  // namespace

StateHash& StateHash::Add(uint64_t v) {
  _h = Round(_h, v);
  ++_count;
  return *this;
}

StateHash& StateHash::Add(float v) {
  if (std::isnan(v)) v = std::numeric_limits<float>::quiet_NaN();
  if (v == 0) v = 0;  // -0 and +0 compare equal and behave alike
  return Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v)));
}

StateHash& StateHash::Add(double v) {
  if (std::isnan(v)) v = std::numeric_limits<double>::quiet_NaN();
  if (v == 0) v = 0;
  return Add(std::bit_cast<uint64_t>(v));
}

StateHash& StateHash::Add(std::string_view s) {
  Add(static_cast<uint64_t>(s.size()));
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    Add(w);
  }
  if (i < s.size()) {
    uint64_t w = 0;
    std::memcpy(&w, s.data() + i, s.size() - i);
    Add(w);
  }
  return *this;
}

uint64_t StateHash::value() const { return Avalanche(_h ^ (_count * kPrime2)); }

std::string StateHash::Hex(uint64_t v) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = kDigits[v & 0xF];
  return out;
}

}  // namespace vigil
