/*
 * Turns tagged UTF-8 text into a flat list of code points, each with its colour. Parse walks the
 * bytes once, lets recognised tags change a colour stack and sends the rest through NextCode.
 * Plain runs the same Parse and encodes the codes back to UTF-8.
 */
#include "platform/ui/RichText.h"

#include <string>

namespace vigil {

namespace {

// Decodes one code point and moves i past it. Malformed input gives U+FFFD and moves i by a single
// byte, so the loop in Parse always advances and decoding picks up again at the next byte.
char32_t NextCode(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte's top bits give the number of continuation bytes; -1 marks a byte that cannot
  // start a character.
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. E2 82 AC
  // starts as 2, becomes 0x82, then 0x20AC.
  char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((d >> 6) != 2) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// Takes #RRGGBB, #RRGGBBAA or a lower-case name, with or without double quotes. On failure out is
// left as it was.
bool RichText::ParseColor(std::string_view s, Color& out) {
  if (!s.empty() && s.front() == '"' && s.size() >= 2 && s.back() == '"')
    s = s.substr(1, s.size() - 2);
  if (!s.empty() && s[0] == '#') {
    if (s.size() != 7 && s.size() != 9) return false;
    // Alpha starts at 1 and stays there when only six digits are given.
    float c[4] = {1, 1, 1, 1};
    for (size_t k = 0; 1 + 2 * k < s.size(); ++k) {
      int hi = Hex(s[1 + 2 * k]), lo = Hex(s[2 + 2 * k]);
      if (hi < 0 || lo < 0) return false;
      c[k] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
  }
  struct Named {
    const char* name;
    uint32_t rgb;
  };
  static const Named kNames[] = {
      {"red", 0xFF0000},     {"green", 0x008000},    {"blue", 0x0000FF},     {"white", 0xFFFFFF},
      {"black", 0x000000},   {"yellow", 0xFFFF00},   {"cyan", 0x00FFFF},     {"magenta", 0xFF00FF},
      {"grey", 0x808080},    {"gray", 0x808080},     {"orange", 0xFFA500},   {"purple", 0x800080},
      {"brown", 0xA52A2A},   {"lime", 0x00FF00},     {"aqua", 0x00FFFF},     {"navy", 0x000080},
      {"teal", 0x008080},    {"olive", 0x808000},    {"maroon", 0x800000},   {"silver", 0xC0C0C0},
      {"fuchsia", 0xFF00FF}, {"darkblue", 0x0000A0}, {"lightblue", 0xADD8E6}};
  for (const Named& n : kNames) {
    if (s == n.name) {
      out = Color(static_cast<float>((n.rgb >> 16) & 0xFF) / 255.f,
                  static_cast<float>((n.rgb >> 8) & 0xFF) / 255.f,
                  static_cast<float>(n.rgb & 0xFF) / 255.f, 1);
      return true;
    }
  }
  return false;
}

std::vector<RichChar> RichText::Parse(std::string_view text, const Color& base, bool tags) {
  std::vector<RichChar> out;
  // The base colour stays at the bottom and is never popped, so stack.back() is valid even after
  // surplus closing tags.
  std::vector<Color> stack{base};
  size_t i = 0;
  while (i < text.size()) {
    if (tags && text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        Color c;
        bool known = true;
        if (tag.substr(0, 6) == "color=" && ParseColor(tag.substr(6), c)) {
          // Fading the label fades its coloured parts too: alpha 0.5 in the tag under a base of
          // 0.5 gives 0.25. Nested tags do not compound, as the factor is the base's alpha.
          c.a *= base.a;
          stack.push_back(c);
        } else if (tag == "/color") {
          if (stack.size() > 1) stack.pop_back();
        } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" ||
                   tag.substr(0, 5) == "size=" || tag == "/size") {
        } else {
          // An unknown tag or a colour that does not parse is kept as literal text, beginning with
          // its '<'.
          known = false;
        }
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    char32_t cp = NextCode(text, i);
    out.push_back({cp, stack.back()});
  }
  return out;
}

// The colour passed is a throwaway, and malformed bytes come back as an encoded U+FFFD.
std::string RichText::Plain(std::string_view text) {
  std::string out;
  for (const RichChar& c : Parse(text, Color::White())) AppendUtf8(out, c.code);
  return out;
}

}  // namespace vigil
