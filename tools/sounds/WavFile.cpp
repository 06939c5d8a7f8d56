/*
 * Builds a complete WAV image in memory, a fixed 44-byte header followed by little-endian 16-bit
 * samples, and puts it on disk through a temporary file and a rename. Reading loads the whole file
 * and accepts only that same layout, so fields and samples are found at fixed offsets rather than
 * by walking chunks. Both directions return false with the reason in err.
 */
#include "WavFile.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace sounds {

namespace {
void Put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}
// The uint8_t cast stops bytes of 0x80 and above from sign-extending over the rest. Callers must
// ensure at + 3 is in range.
uint32_t Get32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}
uint16_t Get16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                               (static_cast<uint8_t>(b[at + 1]) << 8));
}
}  // namespace

bool WriteWav(const std::string& path, const Wave& w, std::string& err) {
  const uint32_t bytes = static_cast<uint32_t>(w.size() * 2);
  std::string b;
  b.reserve(44 + bytes);
  b += "RIFF";
  // The RIFF size leaves out its own 8 leading bytes: one sample gives 38 in a 46-byte file.
  Put32(b, 36 + bytes);
  b += "WAVEfmt ";
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, kRate);
  Put32(b, kRate * 2);
  Put16(b, 2);
  Put16(b, 16);
  b += "data";
  Put32(b, bytes);
  for (float v : w.samples()) {
    // Clamping comes first because the int16_t cast would wrap: 1.5 becomes 32767, not a negative
    // sample.
    long s = std::lround(std::clamp(v, -1.f, 1.f) * 32767.f);
    Put16(b, static_cast<uint16_t>(static_cast<int16_t>(s)));
  }
  const std::string tmp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
    if (!f) {
      err = "cannot write " + tmp;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    err = "cannot rename to " + path + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

bool ReadWav(const std::string& path, std::vector<float>& out, std::string& err) {
  std::ifstream f(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0) {
    err = path + ": not a WAV file";
    return false;
  }
  if (Get16(b, 20) != 1 || Get16(b, 22) != 1 || Get32(b, 24) != kRate || Get16(b, 34) != 16) {
    err = path + ": not 16-bit PCM mono at 44.1 kHz";
    return false;
  }
  // Bytes after the declared data are accepted and ignored.
  if (b.compare(36, 4, "data") != 0 || 44 + static_cast<size_t>(Get32(b, 40)) > b.size()) {
    err = path + ": bad data chunk";
    return false;
  }
  const size_t n = Get32(b, 40) / 2;
  out.resize(n);
  // Dividing by 32768 keeps -32768 at exactly -1; a written 1.0 reads back as about 0.99997.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(Get16(b, 44 + 2 * i)) / 32768.f;
  return true;
}

}  // namespace sounds
