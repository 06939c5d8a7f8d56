#pragma once
// An RGBA8 picture: pixels on the CPU, uploaded to the GPU on first use by the renderer or the
// interface painter. Loaded from assets/ once and shared (Texture::Load).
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
  // a missing or unreadable file.
  static std::shared_ptr<Texture> Load(const std::string& assetPath, std::string& err);
  // A 1x1 white texture (untextured materials and widgets draw with it).
  static const std::shared_ptr<Texture>& White();

  int width() const { return _width; }
  int height() const { return _height; }
  const std::string& name() const { return _name; }
  const std::vector<uint8_t>& pixels() const { return _pixels; }  // rows top first

  // The GL texture name, uploading on first call; needs a current GL context.
  unsigned glName();
  // The GL context was lost: forget the texture name without deleting it.
  void ForgetGl() { _gl = 0; }

 private:
  int _width, _height;
  std::vector<uint8_t> _pixels;
  std::string _name;
  unsigned _gl = 0;
  uint64_t _glEpoch = 0;
};

}  // namespace vigil
