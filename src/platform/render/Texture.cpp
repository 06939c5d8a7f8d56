/*
 * Holds a picture in memory, either as plain RGBA pixels or as ready-made ETC2 levels, and turns
 * it into a GL texture when glName is first called. Load finds the picture by path, preferring a
 * KTX file beside the PNG, and shares it between callers. The memory copy stays after the upload,
 * so glName can make the texture again when gl::Epoch() has moved on.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Gl.h"
#include "platform/render/ImageFile.h"

namespace vigil {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : _width(width), _height(height), _pixels(std::move(rgba)), _name(std::move(name)) {}

// The format must not be 0, which glName takes to mean plain RGBA pixels.
Texture::Texture(int width, int height, unsigned format, std::vector<Level> levels,
                 std::string name)
    : _width(width),
      _height(height),
      _format(format),
      _levels(std::move(levels)),
      _name(std::move(name)) {}

// Returns null and fills err on any failure; a file that cannot be opened reads as empty and fails
// the first check.
std::shared_ptr<Texture> Texture::ReadKtx(const std::string& path, const std::string& name,
                                          std::string& err) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  static const uint8_t kId[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31,
                                  0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
  };
  // The byte-order mark must read 0x04030201 through u32, which proves the other header fields are
  // little-endian as well.
  if (b.size() < 64 || std::memcmp(b.data(), kId, 12) != 0 || u32(12) != 0x04030201) {
    err = path + ": not a KTX file";
    return nullptr;
  }
  const uint32_t format = u32(28), w = u32(36), h = u32(40), levels = u32(56), kv = u32(60);
  if (format != GL_COMPRESSED_RGB8_ETC2 && format != GL_COMPRESSED_RGBA8_ETC2_EAC) {
    err = path + ": not an ETC2 picture";
    return nullptr;
  }
  const size_t blockBytes = format == GL_COMPRESSED_RGB8_ETC2 ? 8 : 16;
  std::vector<Level> out;
  // The levels start after the 64-byte header and its kv bytes of metadata, which are skipped.
  size_t at = 64 + kv;
  int lw = static_cast<int>(w), lh = static_cast<int>(h);
  for (uint32_t i = 0; i < levels && i < 16; ++i) {
    // ETC2 stores blocks of 4 x 4 pixels, so sides round up: a 10 x 6 level takes 3 x 2 blocks, 48
    // bytes at 8 bytes each.
    const size_t need =
        static_cast<size_t>((lw + 3) / 4) * static_cast<size_t>((lh + 3) / 4) * blockBytes;
    if (at + 4 > b.size() || u32(at) != need || at + 4 + need > b.size()) {
      err = path + ": level " + std::to_string(i) + " is cut short or of the wrong size";
      return nullptr;
    }
    out.push_back({lw, lh,
                   std::vector<uint8_t>(b.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                        b.begin() + static_cast<std::ptrdiff_t>(at + 4 + need))});
    // Each level is preceded by its 4-byte size. Block data is a multiple of 8 bytes long, so no
    // padding follows it.
    at += 4 + need;
    lw = std::max(1, lw / 2), lh = std::max(1, lh / 2);
  }
  if (out.empty() || w == 0 || h == 0 || w > 16384 || h > 16384) {
    err = path + ": no picture in it";
    return nullptr;
  }
  return std::make_shared<Texture>(static_cast<int>(w), static_cast<int>(h), format, std::move(out),
                                   name);
}

// A name from an earlier epoch is left alone: its context is gone, and the same number may now
// belong to another texture.
Texture::~Texture() {
  if (_gl != 0 && _glEpoch == gl::Epoch()) glDeleteTextures(1, &_gl);
}

std::shared_ptr<Texture> Texture::Load(const std::string& assetPath, std::string& err) {
  // Textures are shared for the run: a picture is read once however many objects show it.
  static std::unordered_map<std::string, std::weak_ptr<Texture>> cache;
  Engine* engine = Engine::TryCurrent();
  std::string full = engine ? engine->assets().FullPath(assetPath) : assetPath;
  // The cache holds weak pointers, so a picture that nobody uses any more is freed and read again
  // on the next call.
  if (auto it = cache.find(full); it != cache.end()) {
    if (auto t = it->second.lock()) return t;
  }
  std::shared_ptr<Texture> t;
  if (full.size() > 4 && full.compare(full.size() - 4, 4, ".png") == 0) {
    const std::string ktx = full.substr(0, full.size() - 4) + ".ktx";
    std::error_code ec1, ec2;
    const auto ktxTime = std::filesystem::last_write_time(ktx, ec1);
    const auto pngTime = std::filesystem::last_write_time(full, ec2);
    // The KTX is used when it is at least as new as the PNG, or when the PNG's time cannot be
    // read. An older one is ignored, so an edited PNG shows up.
    if (!ec1 && (ec2 || ktxTime >= pngTime)) {
      std::string why;
      t = ReadKtx(ktx, assetPath, why);
      if (!t) Log::Error("texture: " + why + "; reading the PNG");
    }
  }
  if (!t) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // A failure is not cached; the next Load of this path tries again.
    if (!ImageFile::Read(full, w, h, px, err)) return nullptr;
    t = std::make_shared<Texture>(w, h, std::move(px), assetPath);
  }
  cache[full] = t;
  return t;
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white =
      std::make_shared<Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255}, "white");
  return white;
}

// Needs a current GL context. An upload leaves the texture bound on the active unit, but the early
// return binds nothing, so callers cannot count on the binding.
unsigned Texture::glName() {
  if (_gl != 0 && _glEpoch == gl::Epoch()) return _gl;
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Rows are stored top first while GL samples v=0 at the first row: the shaders flip v.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (_format != 0) {
    for (size_t i = 0; i < _levels.size(); ++i) {
      const Level& l = _levels[i];
      glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), _format, l.width, l.height, 0,
                             static_cast<GLsizei>(l.data.size()), l.data.data());
    }
    // With 3 levels the maximum becomes 2. Without this limit, a file whose levels stop before 1 x
    // 1 would be an incomplete texture under the mipmap filter below.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(_levels.size()) - 1);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 _pixels.data());
    // The mipmap filter below needs the smaller levels, which plain pixels do not bring along.
    glGenerateMipmap(GL_TEXTURE_2D);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  _gl = id;
  _glEpoch = gl::Epoch();
  return _gl;
}

}  // namespace vigil
