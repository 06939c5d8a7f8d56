/*
 * Compiles the stb image code into this translation unit and wraps it in a reader and a PNG writer
 * that exchange plain RGBA8 vectors. Reading hands its error text back to the caller, while
 * writing logs its own errors. Both take the whole picture in one call and keep no state between
 * calls.
 */
#include "platform/render/ImageFile.h"

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wall"
#pragma clang diagnostic ignored "-Wextra"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"

namespace vigil {

bool ImageFile::Read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string& err) {
  int channels = 0;
  // The final 4 makes stb expand any source layout to RGBA; channels receives the file's own count
  // and is not used.
  stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) {
    err = "cannot read image '" + path +
          "': " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return false;
  }
  // The pixels are copied out because stb owns its buffer, which must go back through
  // stbi_image_free. On failure above, rgba keeps its old contents.
  rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(data);
  return true;
}

bool ImageFile::WritePng(const std::string& path, int width, int height,
                         const std::vector<uint8_t>& rgba) {
  // A buffer longer than width x height x 4 is accepted and its tail ignored; a shorter one would
  // be read past its end.
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("screenshot: no pixels to write to '" + path + "'");
    return false;
  }
  // Encoded in memory, then written with every step checked: stb's own file writer ignores the
  // results of fwrite and fclose, so a full disk went unnoticed.
  std::vector<unsigned char> png;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    Log::Error("cannot encode PNG '" + path + "'");
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    Log::Error("cannot write PNG '" + path + "': " + std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // The call stands left of && so that it runs even after a short write; the same order below
  // makes sure the file gets closed.
  ok = std::fflush(f) == 0 && ok;
  // Saved here because fclose may overwrite errno with its own result.
  int err = errno;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    Log::Error("cannot write PNG '" + path + "': " + std::strerror(err ? err : errno));
    return false;
  }
  return true;
}

}  // namespace vigil
