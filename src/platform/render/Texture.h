#pragma once
// A picture: RGBA8 pixels on the CPU, or ETC2 blocks with their mip chain (a KTX file that
// texpack made beside the PNG at build time), uploaded to the GPU on first use by the renderer
// or the interface painter. Loaded from assets/ once and shared (Texture::Load).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vigil {

class Texture {
 public:
  Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // An image file relative to assets/ of the current engine, cached by path; nullptr + err on
  // a missing or unreadable file. For "x.png" a compressed "x.ktx" beside it is read in its
  // place when it is at least as new (a KTX that cannot be read falls back to the PNG, logged).
  static std::shared_ptr<Texture> Load(const std::string& assetPath, std::string& err);
  // A 1x1 white texture (untextured materials and widgets draw with it).
  static const std::shared_ptr<Texture>& White();

  int width() const { return _width; }
  int height() const { return _height; }
  const std::string& name() const { return _name; }
  const std::vector<uint8_t>& pixels() const {
    return _pixels;
  }  // rows top first; empty when compressed
  bool compressed() const { return _format != 0; }

  // A compressed picture: GL format (ETC2) and each mip level's blocks, level 0 first.
  struct Level {
    int width, height;
    std::vector<uint8_t> data;
  };
  Texture(int width, int height, unsigned format, std::vector<Level> levels, std::string name);
  // Reads a KTX 1 file of an ETC2 format; nullptr + err when it is not one.
  static std::shared_ptr<Texture> ReadKtx(const std::string& path, const std::string& name,
                                          std::string& err);

  // The GL texture name, uploading on first call; needs a current GL context.
  unsigned glName();
  // The GL context was lost: forget the texture name without deleting it.
  void ForgetGl() { _gl = 0; }

 private:
  int _width, _height;
  std::vector<uint8_t> _pixels;
  unsigned _format = 0;
  std::vector<Level> _levels;
  std::string _name;
  unsigned _gl = 0;
  uint64_t _glEpoch = 0;
};

}  // namespace vigil
