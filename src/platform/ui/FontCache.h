#pragma once
// Fonts for labels: DejaVu Sans (regular and bold) through SDL2_ttf, opened once per pixel
// size, with their glyphs rasterised on demand into one atlas texture (one byte of coverage a
// pixel, sampled as white with that alpha; made once, new glyphs sent by sub-rectangle). Font
// files: assets/fonts/DejaVuSans[-Bold].ttf when present, else the system's DejaVu folder. Owned by
// the interface painter.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace vigil {

class FontCache {
 public:
  struct Glyph {
    int x = 0, y = 0, w = 0,
        h = 0;  // in the atlas; the bitmap's top-left sits at the pen, line top
    float advance = 0;
  };
  struct Face {
    _TTF_Font* font = nullptr;
    int pixelSize = 0;
    float lineSkip = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
  };

  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // nullptr when no font file could be opened (logged once).
  Face* FaceFor(bool bold, int pixelSize);
  float Advance(Face& f, char32_t c);
  // The glyph in the atlas (rasterised now if new); nullptr for a character the font lacks.
  const Glyph* GlyphFor(Face& f, char32_t c);
  // True when the atlas was cleared since the caller last asked (glyph pointers are stale).
  uint64_t generation() const { return _generation; }

  int atlasSize() const { return kAtlas; }
  // The atlas as a GL texture, with new glyphs uploaded; needs a current context.
  unsigned AtlasTexture();
  void ForgetGl() { _gl = 0; }
  // Closes every face and drops the glyphs and the atlas (CPU pixels and texture); all are made
  // again on demand. Returns about the bytes freed. Between frames only: Face pointers die.
  size_t Release();

  static std::string FindFontFile(bool bold);

 private:
  static constexpr int kAtlas = 1024;
  void ClearAtlas();
  void EnsurePixels();  // the atlas's CPU pixels, allocated blank when released
  void MarkDirty(int x0, int y0, int x1, int y1);
  std::map<std::pair<bool, int>, Face> _faces;
  std::vector<uint8_t> _pixels;
  int _shelfX = 0, _shelfY = 0, _shelfH = 0;
  int _dirtyX0 = 0, _dirtyY0 = 0, _dirtyX1 = 0, _dirtyY1 = 0;  // not yet on the GPU
  bool _failed = false;
  unsigned _gl = 0;
  uint64_t _glEpoch = 0;
  uint64_t _generation = 0;
};

}  // namespace vigil
