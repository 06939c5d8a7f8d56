#pragma once
// ETC2 block compression (OpenGL ES 3.0 core formats): colour as ETC1-compatible blocks
// (individual and differential modes, both block splits, the best of the eight modifier tables
// per half), alpha as EAC blocks. GL_COMPRESSED_RGB8_ETC2: 8 bytes a 4x4 block;
// GL_COMPRESSED_RGBA8_ETC2_EAC: 16 (alpha block, then colour block).
#include <cstdint>
#include <vector>

namespace etc2 {

constexpr uint32_t kRgb8 = 0x9274;      // GL_COMPRESSED_RGB8_ETC2
constexpr uint32_t kRgba8Eac = 0x9278;  // GL_COMPRESSED_RGBA8_ETC2_EAC

// `rgba`: w x h pixels, rows top first. Edge blocks repeat the last row and column.
std::vector<uint8_t> Encode(const uint8_t* rgba, int w, int h, bool alpha);
// The inverse, for checks: w x h RGBA pixels (alpha 255 without an alpha block).
std::vector<uint8_t> Decode(const uint8_t* blocks, int w, int h, bool alpha);

}  // namespace etc2
