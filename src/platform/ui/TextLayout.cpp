/*
 * Breaks characters into lines in one pass, then turns each line into pen positions in a second.
 * The first pass measures whole words before placing them and stores x from the line's own start,
 * because the alignment offset depends on the finished line width. Results refer to characters by
 * index, so colours stay with the input.
 */
#include "platform/ui/TextLayout.h"

namespace vigil {

std::vector<TextLayout::Placed> TextLayout::Place(const std::vector<RichChar>& chars,
                                                  const std::function<float(char32_t)>& advance,
                                                  const Params& p, int* lineCount) {
  struct Line {
    std::vector<std::pair<size_t, float>> glyphs;  // index, x
    float width = 0;
  };
  std::vector<Line> lines(1);
  const bool wrap = p.wrap && p.width > 0;
  size_t i = 0;
  while (i < chars.size()) {
    char32_t c = chars[i].code;
    if (c == '\n') {
      lines.emplace_back();
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t') {
      Line& l = lines.back();
      // While wrapping, blanks right after a '\n' are dropped; those opening the first line are
      // kept.
      if (!(wrap && l.glyphs.empty() && lines.size() > 1 && l.width == 0)) {
        l.glyphs.emplace_back(i, l.width);
        l.width += advance(c);
      }
      ++i;
      continue;
    }
    // A word: up to the next blank or break.
    size_t end = i;
    float w = 0;
    while (end < chars.size() && chars[end].code != ' ' && chars[end].code != '\n' &&
           chars[end].code != '\t') {
      w += advance(chars[end].code);
      ++end;
    }
    Line* l = &lines.back();
    // With advances of 10 and a width of 50, "abc def" would reach 70, so the blank is removed and
    // "def" starts a new line.
    if (wrap && l->width + w > p.width && !l->glyphs.empty()) {
      // Trailing blanks do not count towards the broken line's width.
      while (!l->glyphs.empty() && (chars[l->glyphs.back().first].code == ' ')) {
        l->width = l->glyphs.back().second;
        l->glyphs.pop_back();
      }
      lines.emplace_back();
      l = &lines.back();
    }
    for (size_t k = i; k < end; ++k) {
      float a = advance(chars[k].code);
      // Only a word wider than the whole line is split here, and a line takes at least one
      // character, so a very narrow rectangle still makes progress.
      if (wrap && l->width + a > p.width && !l->glyphs.empty() && w > p.width) {
        lines.emplace_back();
        l = &lines.back();
      }
      l->glyphs.emplace_back(k, l->width);
      l->width += a;
    }
    i = end;
  }
  std::vector<Placed> out;
  float blockH = p.lineHeight * static_cast<float>(lines.size());
  float top = p.vAlign == 0 ? 0 : p.vAlign == 1 ? (p.height - blockH) * 0.5f : p.height - blockH;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float x0 = p.hAlign == 0 ? 0 : p.hAlign == 1 ? (p.width - l.width) * 0.5f : p.width - l.width;
    for (auto& [idx, x] : l.glyphs)
      out.push_back({idx, Vec2(x0 + x, top + p.lineHeight * static_cast<float>(li))});
  }
  if (lineCount) *lineCount = static_cast<int>(lines.size());
  return out;
}

}  // namespace vigil
