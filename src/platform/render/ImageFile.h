#pragma once
// PNG and other image files through stb_image / stb_image_write. Pixels are RGBA8, rows from
// the top of the picture down.
#include <cstdint>
#include <string>
#include <vector>

namespace vigil {

class ImageFile {
 public:
  // False + err when the file cannot be read or decoded.
  static bool Read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                   std::string& err);
  // False (and a logged error) when the file cannot be written.
  static bool WritePng(const std::string& path, int width, int height,
                       const std::vector<uint8_t>& rgba);
};

}  // namespace vigil
