/*
 * Reads image files into RGBA8 vectors and writes such vectors as PNG. The two IMPLEMENTATION
 * macros place the stb function bodies in this source file; defining them in another one as well
 * would give duplicate symbols at link time.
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

#include "platform/core/Log.h"

namespace vigil {

bool ImageFile::Read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string& err) {
  int channels = 0;
  // The 4 forces RGBA whatever the file holds; `channels` only receives the file's own count. On
  // failure `rgba` keeps its old contents.
  stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) {
    err = "cannot read image '" + path +
          "': " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return false;
  }
  // Widened before multiplying so the byte count is not computed in int; a 2x3 picture gives 24
  // bytes.
  rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(data);
  return true;
}

bool ImageFile::WritePng(const std::string& path, int width, int height,
                         const std::vector<uint8_t>& rgba) {
  // stb gets a bare pointer and cannot check its length, so a short buffer must be refused here; a
  // longer one passes and its tail is ignored.
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("screenshot: no pixels to write to '" + path + "'");
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error("cannot write PNG '" + path + "'");
    return false;
  }
  return true;
}

}  // namespace vigil
