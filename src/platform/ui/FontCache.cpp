/*
 * Turns characters into coverage bitmaps packed in rows, or shelves, of one CPU-side atlas, and
 * mirrors that atlas to a GL texture. FaceFor opens a font at a size, GlyphFor rasterises into the
 * atlas and widens a dirty rectangle, and AtlasTexture uploads that rectangle, so it has to run
 * after the glyphs of a draw are fetched. Clearing or releasing the atlas raises the generation,
 * which tells holders of glyph pointers to fetch them again.
 */
#include "platform/ui/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Gl.h"

namespace vigil {

FontCache::FontCache() {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
    _failed = true;
  }
  EnsurePixels();
}

// Marks the whole atlas dirty because a texture may still hold older content than the fresh zeros.
// Does nothing while the pixels exist, so callers can run it freely.
void FontCache::EnsurePixels() {
  if (!_pixels.empty()) return;
  _pixels.assign(static_cast<size_t>(kAtlas) * kAtlas, 0);
  MarkDirty(0, 0, kAtlas, kAtlas);
}

// A failed font lookup stays recorded in _failed, so releasing does not make FaceFor try again.
size_t FontCache::Release() {
  size_t bytes = _pixels.capacity();
  for (auto& [k, f] : _faces) {
    bytes += f.glyphs.size() * sizeof(Glyph);
    if (f.font) TTF_CloseFont(f.font);
  }
  _faces.clear();
  // A name from an earlier GL epoch died with its context; deleting it now could hit an unrelated
  // texture that got the same number.
  if (_gl && _glEpoch == gl::Epoch()) {
    glDeleteTextures(1, &_gl);
    bytes += static_cast<size_t>(kAtlas) * kAtlas;
  }
  _gl = 0;
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<uint8_t>().swap(_pixels);
  _shelfX = _shelfY = _shelfH = 0;
  _dirtyX0 = _dirtyY0 = _dirtyX1 = _dirtyY1 = 0;
  ++_generation;
  return bytes;
}

FontCache::~FontCache() {
  for (auto& [k, f] : _faces) {
    if (f.font) TTF_CloseFont(f.font);
  }
  if (_gl && _glEpoch == gl::Epoch()) glDeleteTextures(1, &_gl);
}

// Returns the first candidate that opens for reading, the engine's own assets before the system
// folders, or an empty string when none does.
std::string FontCache::FindFontFile(bool bold) {
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  std::vector<std::string> candidates;
  if (Engine* e = Engine::TryCurrent(); e && !e->assets().root().empty()) {
    candidates.push_back(e->assets().FullPath(std::string("fonts/") + file));
  }
  for (const char* dir :
       {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/", "/usr/share/fonts/dejavu/"}) {
    candidates.push_back(std::string(dir) + file);
  }
  for (const std::string& c : candidates) {
    if (FILE* f = std::fopen(c.c_str(), "rb")) {
      std::fclose(f);
      return c;
    }
  }
  return {};
}

// The size is clamped to 4..256 before the lookup, so requests for 300 and 256 share one face.
// Faces live in a std::map, so a returned pointer survives later insertions. One failure sets
// _failed, and from then on every call returns nullptr without touching the disk or logging again.
FontCache::Face* FontCache::FaceFor(bool bold, int pixelSize) {
  if (_failed) return nullptr;
  pixelSize = std::clamp(pixelSize, 4, 256);
  auto key = std::make_pair(bold, pixelSize);
  if (auto it = _faces.find(key); it != _faces.end()) return &it->second;
  std::string path = FindFontFile(bold);
  TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) {
    Log::Error("text: no DejaVu Sans font found (install fonts-dejavu-core or add assets/fonts/)");
    _failed = true;
    return nullptr;
  }
  Face& f = _faces[key];
  f.font = font;
  f.pixelSize = pixelSize;
  f.lineSkip = static_cast<float>(TTF_FontLineSkip(font));
  return &f;
}

// Measures without rasterising, so laying out text takes no atlas space; gives 0 when the metrics
// cannot be read.
float FontCache::Advance(Face& f, char32_t c) {
  if (auto it = f.glyphs.find(c); it != f.glyphs.end()) return it->second.advance;
  int minx, maxx, miny, maxy, adv = 0;
  if (TTF_GlyphMetrics32(f.font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) != 0)
    return 0;
  return static_cast<float>(adv);
}

// Faces and their open fonts stay valid here; only their glyphs go, since their atlas positions no
// longer hold.
void FontCache::ClearAtlas() {
  EnsurePixels();
  for (auto& [k, f] : _faces) f.glyphs.clear();
  std::fill(_pixels.begin(), _pixels.end(), 0);
  _shelfX = _shelfY = _shelfH = 0;
  MarkDirty(0, 0, kAtlas, kAtlas);
  ++_generation;
}

// Also returns nullptr when the atlas was full and has just been cleared; the generation has then
// changed, which tells this case from a missing character, and a second call can succeed. The
// pointer stays good until the glyphs are cleared, as unordered_map does not move its elements.
const FontCache::Glyph* FontCache::GlyphFor(Face& f, char32_t c) {
  if (auto it = f.glyphs.find(c); it != f.glyphs.end()) return &it->second;
  Glyph g;
  int minx, maxx, miny, maxy, adv = 0;
  if (!TTF_GlyphIsProvided32(f.font, static_cast<Uint32>(c)) ||
      TTF_GlyphMetrics32(f.font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) != 0) {
    return nullptr;
  }
  g.advance = static_cast<float>(adv);
  EnsurePixels();
  // Blanks keep only their advance, with a zero-sized rectangle.
  if (c != ' ' && c != '\t') {
    SDL_Surface* s =
        TTF_RenderGlyph32_Blended(f.font, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (s) SDL_FreeSurface(s);
    if (rgba) {
      // One spare pixel follows each glyph and each shelf, so linear filtering does not pick up a
      // neighbour. With the shelf at x 1000 a glyph 23 wide still fits (1024), while one of 24
      // starts a new shelf.
      if (_shelfX + rgba->w + 1 > kAtlas) {
        _shelfX = 0;
        _shelfY += _shelfH + 1;
        _shelfH = 0;
      }
      if (_shelfY + rgba->h > kAtlas) {
        SDL_FreeSurface(rgba);
        Log::Info("text: glyph atlas full, starting it again");
        ClearAtlas();
        return nullptr;
      }
      g.x = _shelfX;
      g.y = _shelfY;
      g.w = rgba->w;
      g.h = rgba->h;
      SDL_LockSurface(rgba);
      for (int y = 0; y < rgba->h; ++y) {
        const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
          size_t o = static_cast<size_t>(g.y + y) * kAtlas + static_cast<size_t>(g.x + x);
          // Only the alpha byte is kept: the glyph is rendered in white, so alpha carries all of
          // its coverage.
          _pixels[o] = src[x * 4 + 3];
        }
      }
      SDL_UnlockSurface(rgba);
      SDL_FreeSurface(rgba);
      _shelfX += g.w + 1;
      _shelfH = std::max(_shelfH, g.h);
      MarkDirty(g.x, g.y, g.x + g.w, g.y + g.h);
    }
  }
  return &(f.glyphs[c] = g);
}

// Grows one bounding box instead of keeping a list: marking 0..10 and then 50..60 in x leaves
// 0..60 to upload. A box without width counts as empty and is replaced.
void FontCache::MarkDirty(int x0, int y0, int x1, int y1) {
  if (_dirtyX1 <= _dirtyX0) {
    _dirtyX0 = x0, _dirtyY0 = y0, _dirtyX1 = x1, _dirtyY1 = y1;
    return;
  }
  _dirtyX0 = std::min(_dirtyX0, x0), _dirtyY0 = std::min(_dirtyY0, y0);
  _dirtyX1 = std::max(_dirtyX1, x1), _dirtyY1 = std::max(_dirtyY1, y1);
}

unsigned FontCache::AtlasTexture() {
  EnsurePixels();
  if (_gl == 0 || _glEpoch != gl::Epoch()) {
    // One channel of coverage, read as white with that alpha; allocated once, glyphs then
    // added by sub-rectangle.
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlas, kAtlas, 0, GL_RED, GL_UNSIGNED_BYTE,
                 _pixels.data());
    _gl = id;
    _glEpoch = gl::Epoch();
    // The full upload above already sent every pending glyph.
    _dirtyX0 = _dirtyY0 = _dirtyX1 = _dirtyY1 = 0;
  }
  if (_dirtyX1 > _dirtyX0 && _dirtyY1 > _dirtyY0) {
    glBindTexture(GL_TEXTURE_2D, _gl);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The source rows lie a whole atlas width apart although the box may be narrower. The setting
    // is GL state shared with other uploads, so it goes back to 0 afterwards.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, kAtlas);
    const uint8_t* from =
        _pixels.data() + static_cast<size_t>(_dirtyY0) * kAtlas + static_cast<size_t>(_dirtyX0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, _dirtyX0, _dirtyY0, _dirtyX1 - _dirtyX0, _dirtyY1 - _dirtyY0,
                    GL_RED, GL_UNSIGNED_BYTE, from);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    _dirtyX0 = _dirtyY0 = _dirtyX1 = _dirtyY1 = 0;
  }
  return _gl;
}

}  // namespace vigil
