#pragma once
// Turns a label's text with colour tags into characters with colours (see Text.h for the tags).
// UTF-8 in; malformed bytes become U+FFFD. A tag that is not understood stays as text.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace vigil {

struct RichChar {
  char32_t code;
  Color color;
};

class RichText {
 public:
  static std::vector<RichChar> Parse(std::string_view text, const Color& base, bool tags = true);
  // A colour name (lower case) or "#RRGGBB" / "#RRGGBBAA"; false when not one.
  static bool ParseColor(std::string_view s, Color& out);
  // The characters without their colours, as UTF-8 (tests, dumps).
  static std::string Plain(std::string_view text);
};

}  // namespace vigil
