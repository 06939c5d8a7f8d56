/*
 * Compresses RGBA pixels into ETC2 blocks of 4x4 pixels and expands such blocks back to RGBA.
 * Encode copies each tile into a Block and has EncodeColor, and EncodeAlpha when alpha is wanted,
 * search for the settings with the least squared error. Each search packs its winner into a 64-bit
 * word, which Put64 stores high byte first. Decode runs the other way through Get64 and the same
 * tables, so encoder and decoder must agree on every bit position. An alpha block is 16 bytes with
 * the alpha half first; without alpha it is 8.
 */
#include "Etc2.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace etc2 {

namespace {

const int kColorTables[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                {18, 60}, {24, 80}, {33, 106}, {47, 183}};
// Pixel index (msb, lsb) -> modifier: 0 +small, 1 +large, 2 -small, 3 -large.
int ColorModifier(int table, int index) {
  // Bit 0 picks the magnitude and bit 1 the sign: in table 0, index 3 gives -8 and index 2 gives
  // -2.
  const int m = kColorTables[table][index & 1];
  return index & 2 ? -m : m;
}

// In every row entry 3 is the lowest modifier and entry 7 the highest; EncodeAlpha relies on that
// to get a row's span.
const int kAlphaTables[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

int Clamp255(int v) { return std::clamp(v, 0, 255); }
// Repeating the high bits in the low ones makes the range reach both ends: 15 becomes 255, and 12
// becomes 204.
int Expand4(int c) { return (c << 4) | c; }
// The same for five bits: 31 becomes 255, and 24 becomes 192 + 6 = 198.
int Expand5(int c) { return (c << 3) | (c >> 2); }

struct Block {
  int px[16][4];  // pixel p = x * 4 + y (the formats' column order)
};

// In a block split `flip` (0: left/right halves, 1: top/bottom), is pixel p in the second half?
bool SecondHalf(int p, bool flip) { return flip ? (p & 3) >= 2 : (p >> 2) >= 2; }

// Best table and indices for one half around `base` (8-bit colour); returns the error.
int FitHalf(const Block& b, bool flip, bool second, const int base[3], int& table,
            int indices[16]) {
  int best = INT_MAX;
  for (int t = 0; t < 8; ++t) {
    int err = 0, idx[16] = {};
    for (int p = 0; p < 16; ++p) {
      if (SecondHalf(p, flip) != second) continue;
      int bestPixel = INT_MAX;
      for (int i = 0; i < 4; ++i) {
        int e = 0;
        for (int c = 0; c < 3; ++c) {
          // Clamped before comparing, as the decoder does, so the error is that of the colour
          // really shown: base 250 plus 183 counts as 255.
          const int d = Clamp255(base[c] + ColorModifier(t, i)) - b.px[p][c];
          e += d * d;
        }
        if (e < bestPixel) bestPixel = e, idx[p] = i;
      }
      err += bestPixel;
      // A table already no better than the best is dropped; its unfinished idx is never copied,
      // because the test below fails too.
      if (err >= best) break;
    }
    if (err < best) {
      best = err;
      table = t;
      for (int p = 0; p < 16; ++p) {
        // Writes this half's pixels only, so both halves can share one indices array.
        if (SecondHalf(p, flip) == second) indices[p] = idx[p];
      }
    }
  }
  return best;
}

// Either split gives each half exactly 8 pixels, hence the fixed divisor.
void Average(const Block& b, bool flip, bool second, float avg[3]) {
  avg[0] = avg[1] = avg[2] = 0;
  for (int p = 0; p < 16; ++p) {
    if (SecondHalf(p, flip) != second) continue;
    for (int c = 0; c < 3; ++c) avg[c] += static_cast<float>(b.px[p][c]) / 8.f;
  }
}

void Put64(uint64_t v, uint8_t* out) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
}
uint64_t Get64(const uint8_t* in) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | in[i];
  return v;
}

// Tries both splits, each with two separate 4-bit bases (diff 0) and with a 5-bit base plus a
// small offset (diff 1). The separate form has no range limit, so some candidate is always
// accepted. Pixel alpha plays no part in the error.
void EncodeColor(const Block& b, uint8_t* out) {
  int bestErr = INT_MAX;
  uint64_t bestBits = 0;
  for (int flip = 0; flip < 2; ++flip) {
    float avg[2][3];
    Average(b, flip, false, avg[0]);
    Average(b, flip, true, avg[1]);
    for (int diff = 0; diff < 2; ++diff) {
      int q[2][3], base[2][3];
      bool ok = true;
      for (int c = 0; c < 3; ++c) {
        if (diff) {
          q[0][c] = std::clamp(static_cast<int>(avg[0][c] * 31.f / 255.f + 0.5f), 0, 31);
          q[1][c] = std::clamp(static_cast<int>(avg[1][c] * 31.f / 255.f + 0.5f), 0, 31);
          const int d = q[1][c] - q[0][c];
          // The offset has three signed bits per channel; one channel out of range rules out this
          // form for the whole split.
          if (d < -4 || d > 3) ok = false;
          base[0][c] = Expand5(q[0][c]);
          base[1][c] = Expand5(q[1][c]);
        } else {
          q[0][c] = std::clamp(static_cast<int>(avg[0][c] * 15.f / 255.f + 0.5f), 0, 15);
          q[1][c] = std::clamp(static_cast<int>(avg[1][c] * 15.f / 255.f + 0.5f), 0, 15);
          base[0][c] = Expand4(q[0][c]);
          base[1][c] = Expand4(q[1][c]);
        }
      }
      if (!ok) continue;
      int tables[2] = {0, 0}, indices[16] = {};
      const int err = FitHalf(b, flip, false, base[0], tables[0], indices) +
                      FitHalf(b, flip, true, base[1], tables[1], indices);
      if (err >= bestErr) continue;
      bestErr = err;
      uint64_t bits = 0;
      if (diff) {
        for (int c = 0; c < 3; ++c) {
          // Two's complement in three bits: bases 24 and 22 give -2, stored as 6, and the byte 24
          // * 8 + 6 = 198.
          const int d = (q[1][c] - q[0][c]) & 7;
          bits |= static_cast<uint64_t>((q[0][c] << 3) | d) << (56 - 8 * c);
        }
      } else {
        for (int c = 0; c < 3; ++c)
          bits |= static_cast<uint64_t>((q[0][c] << 4) | q[1][c]) << (56 - 8 * c);
      }
      bits |= static_cast<uint64_t>(tables[0]) << 37;
      bits |= static_cast<uint64_t>(tables[1]) << 34;
      bits |= static_cast<uint64_t>(diff) << 33;
      bits |= static_cast<uint64_t>(flip) << 32;
      for (int p = 0; p < 16; ++p) {
        // An index is split over two planes: its sign bit goes to bits 16..31, its magnitude bit
        // to bits 0..15.
        bits |= static_cast<uint64_t>(indices[p] >> 1) << (16 + p);
        bits |= static_cast<uint64_t>(indices[p] & 1) << p;
      }
      bestBits = bits;
    }
  }
  Put64(bestBits, out);
}

// Word layout: base in the top 8 bits, multiplier in 4, table in 4, then sixteen 3-bit indices
// with pixel 0 highest.
void EncodeAlpha(const Block& b, uint8_t* out) {
  int lo = 255, hi = 0;
  for (auto& p : b.px) lo = std::min(lo, p[3]), hi = std::max(hi, p[3]);
  if (lo == hi) {  // table 13 holds a zero modifier (index 4): exact
    uint64_t bits = static_cast<uint64_t>(lo) << 56 | 1ull << 52 | 13ull << 48;
    for (int p = 0; p < 16; ++p) bits |= 4ull << (45 - 3 * p);
    Put64(bits, out);
    return;
  }
  int bestErr = INT_MAX;
  uint64_t bestBits = 0;
  for (int t = 0; t < 16; ++t) {
    const int span = kAlphaTables[t][7] - kAlphaTables[t][3];
    const int mid = (lo + hi + 1) / 2;
    // The multiplier that stretches the table over the block's range, rounded. For alpha 100..200
    // and table 0 the span is 29, so (100 + 14) / 29 = 3; the loops then try 2..4 with bases
    // 148..152.
    const int m0 = std::max(1, (hi - lo + span / 2) / span);
    for (int m = std::max(1, m0 - 1); m <= std::min(15, m0 + 1); ++m) {
      for (int base = std::max(0, mid - 2); base <= std::min(255, mid + 2); ++base) {
        int err = 0, idx[16];
        for (int p = 0; p < 16 && err < bestErr; ++p) {
          int bp = INT_MAX;
          for (int i = 0; i < 8; ++i) {
            const int d = Clamp255(base + kAlphaTables[t][i] * m) - b.px[p][3];
            if (d * d < bp) bp = d * d, idx[p] = i;
          }
          err += bp;
        }
        // Also catches a pixel loop that stopped early, whose remaining idx entries were never
        // set.
        if (err >= bestErr) continue;
        bestErr = err;
        uint64_t bits = static_cast<uint64_t>(base) << 56 | static_cast<uint64_t>(m) << 52 |
                        static_cast<uint64_t>(t) << 48;
        for (int p = 0; p < 16; ++p) bits |= static_cast<uint64_t>(idx[p]) << (45 - 3 * p);
        bestBits = bits;
      }
    }
  }
  Put64(bestBits, out);
}

// Reads the two forms EncodeColor writes and fills channels 0..2 only; channel 3 stays as the
// caller left it.
void DecodeColor(const uint8_t* in, int out[16][4]) {
  const uint64_t bits = Get64(in);
  const bool diff = (bits >> 33) & 1, flip = (bits >> 32) & 1;
  const int tables[2] = {static_cast<int>((bits >> 37) & 7), static_cast<int>((bits >> 34) & 7)};
  int base[2][3];
  for (int c = 0; c < 3; ++c) {
    const int byte = static_cast<int>((bits >> (56 - 8 * c)) & 255);
    if (diff) {
      const int b0 = byte >> 3;
      int d = byte & 7;
      // Restores the sign: 6 becomes -2, so 24 gives back 22.
      if (d >= 4) d -= 8;
      base[0][c] = Expand5(b0);
      base[1][c] = Expand5(b0 + d);
    } else {
      base[0][c] = Expand4(byte >> 4);
      base[1][c] = Expand4(byte & 15);
    }
  }
  for (int p = 0; p < 16; ++p) {
    const int idx = static_cast<int>(((bits >> (16 + p)) & 1) << 1 | ((bits >> p) & 1));
    const int h = SecondHalf(p, flip) ? 1 : 0;
    for (int c = 0; c < 3; ++c) out[p][c] = Clamp255(base[h][c] + ColorModifier(tables[h], idx));
  }
}

void DecodeAlpha(const uint8_t* in, int out[16][4]) {
  const uint64_t bits = Get64(in);
  const int base = static_cast<int>(bits >> 56), m = static_cast<int>((bits >> 52) & 15),
            t = static_cast<int>((bits >> 48) & 15);
  for (int p = 0; p < 16; ++p) {
    const int idx = static_cast<int>((bits >> (45 - 3 * p)) & 7);
    out[p][3] = Clamp255(base + kAlphaTables[t][idx] * m);
  }
}

}  // namespace

// Sizes round up to whole blocks, so a width of 5 takes two block columns. Input is tightly packed
// rows of 4 bytes a pixel.
std::vector<uint8_t> Encode(const uint8_t* rgba, int w, int h, bool alpha) {
  const int bw = (w + 3) / 4, bh = (h + 3) / 4, bytes = alpha ? 16 : 8;
  std::vector<uint8_t> out(static_cast<size_t>(bw) * static_cast<size_t>(bh) * bytes);
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      Block b;
      for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
          // Past the right or bottom edge the last column or row repeats, so padding brings no
          // foreign colours into the fit.
          const int sx = std::min(bx * 4 + x, w - 1), sy = std::min(by * 4 + y, h - 1);
          const uint8_t* s =
              rgba +
              (static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)) * 4;
          for (int c = 0; c < 4; ++c) b.px[x * 4 + y][c] = s[c];
        }
      }
      uint8_t* o = out.data() +
                   (static_cast<size_t>(by) * static_cast<size_t>(bw) + static_cast<size_t>(bx)) *
                       static_cast<size_t>(bytes);
      if (alpha) {
        EncodeAlpha(b, o);
        o += 8;
      }
      EncodeColor(b, o);
    }
  }
  return out;
}

// Needs the same w, h and alpha as Encode was given, since the blocks carry none of them.
std::vector<uint8_t> Decode(const uint8_t* blocks, int w, int h, bool alpha) {
  const int bw = (w + 3) / 4, bytes = alpha ? 16 : 8;
  std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
  for (int by = 0; by < (h + 3) / 4; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      const uint8_t* in =
          blocks + (static_cast<size_t>(by) * static_cast<size_t>(bw) + static_cast<size_t>(bx)) *
                       static_cast<size_t>(bytes);
      int px[16][4];
      // Without an alpha half nothing else sets this channel, so the picture comes out opaque.
      for (auto& p : px) p[3] = 255;
      if (alpha) {
        DecodeAlpha(in, px);
        in += 8;
      }
      DecodeColor(in, px);
      for (int p = 0; p < 16; ++p) {
        const int x = bx * 4 + p / 4, y = by * 4 + p % 4;
        // Drops the padding pixels: at width 5, columns 5..7 of the second block.
        if (x >= w || y >= h) continue;
        uint8_t* o = out.data() +
                     (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>(px[p][c]);
      }
    }
  }
  return out;
}

}  // namespace etc2
