/*
 * Holds a picture's pixels on the CPU and makes its GL texture when glName is first called. The
 * texture name is stored with the context epoch it was made in, so after a context change glName
 * uploads again from the kept pixels. Load shares pictures through a cache keyed by full path.
 */
#include "platform/render/Texture.h"

#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/render/Gl.h"
#include "platform/render/ImageFile.h"

namespace vigil {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : _width(width), _height(height), _pixels(std::move(rgba)), _name(std::move(name)) {}

Texture::~Texture() {
  // A name from an earlier epoch is not deleted, since the current context may have given the same
  // number to another texture.
  if (_gl != 0 && _glEpoch == gl::Epoch()) glDeleteTextures(1, &_gl);
}

std::shared_ptr<Texture> Texture::Load(const std::string& assetPath, std::string& err) {
  // Textures are shared for the run: a picture is read once however many objects show it.
  static std::unordered_map<std::string, std::weak_ptr<Texture>> cache;
  Engine* engine = Engine::TryCurrent();
  std::string full = engine ? engine->assets().FullPath(assetPath) : assetPath;
  // The cache holds weak references, so a picture is freed with its last user; an expired entry is
  // read again and replaced below.
  if (auto it = cache.find(full); it != cache.end()) {
    if (auto t = it->second.lock()) return t;
  }
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  // Failures are not cached, so a later call tries the file again.
  if (!ImageFile::Read(full, w, h, px, err)) return nullptr;
  auto t = std::make_shared<Texture>(w, h, std::move(px), assetPath);
  cache[full] = t;
  return t;
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white =
      std::make_shared<Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255}, "white");
  return white;
}

unsigned Texture::glName() {
  if (_gl != 0 && _glEpoch == gl::Epoch()) return _gl;
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Rows are stored top first while GL samples v=0 at the first row: the shaders flip v.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               _pixels.data());
  // The minifying filter below samples mipmaps, and without them the texture would be incomplete.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  _gl = id;
  _glEpoch = gl::Epoch();
  return _gl;
}

}  // namespace vigil
