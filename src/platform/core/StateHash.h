#pragma once
// A 64-bit digest of simulated values for determinism checks: the same values fed in the same
// order give the same digest in every process of one build. Floats are hashed by their bits,
// with every NaN folded into one and -0 into +0; strings by length and bytes. Not for security.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace vigil {

class StateHash {
 public:
  StateHash& Add(uint64_t v);
  StateHash& Add(int64_t v) { return Add(static_cast<uint64_t>(v)); }
  StateHash& Add(int v) { return Add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
  StateHash& Add(uint32_t v) { return Add(static_cast<uint64_t>(v)); }
  StateHash& Add(bool v) { return Add(static_cast<uint64_t>(v ? 1 : 0)); }
  StateHash& Add(float v);
  StateHash& Add(double v);
  StateHash& Add(std::string_view s);
  StateHash& Add(const char* s) { return Add(std::string_view(s)); }
  StateHash& Add(const Vec3& v) { return Add(v.x).Add(v.y).Add(v.z); }
  StateHash& Add(const Quat& q) { return Add(q.w).Add(q.x).Add(q.y).Add(q.z); }

  // Digest of everything added so far (adding more afterwards is fine).
  uint64_t value() const;
  std::string hex() const { return Hex(value()); }

  // Exactly 16 lowercase hexadecimal digits.
  static std::string Hex(uint64_t v);

 private:
  uint64_t _h = 0x9E3779B97F4A7C15ull;
  uint64_t _count = 0;
};

}  // namespace vigil
