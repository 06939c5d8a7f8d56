#pragma once
// The HUD's button pictures, drawn from signed distance shapes: a white glyph with a dark rim on
// a clear background, so one picture reads on any badge colour and in any language. Also the
// round badge the glyphs sit on and the dashed ring that turns round a lit fight button.
#include <cstdint>
#include <string>
#include <vector>

namespace hudart {

struct Picture {
  std::string name;           // file name without extension
  int size = 0;               // square, pixels
  std::vector<uint8_t> rgba;  // rows from the top
};

// Every icon at `size` pixels: fly, aim, fight, hook, attack, block, step_left, step_right,
// end_fight, the interface's own marks, status_good, status_evil, badge, lit_ring.
std::vector<Picture> DrawIcons(int size);

}  // namespace hudart
