#pragma once
// The part of the screen the game is drawn in. The HUD is laid out for landscape screens; a
// window narrower than MinAspect (taller than wide, or nearly square) would squeeze its controls
// on top of one another, so there the scene and the HUD are drawn in a MinAspect band across the
// middle of the window, black above and below (letterboxed). Every other screen is used whole.
//
// Pixels, origin at the bottom left (as pointers and the UI count them).
#include <algorithm>

namespace vigil {

struct GameView {
  static constexpr float MinAspect = 4.f / 3.f;  // width / height

  int x = 0, y = 0, width = 1, height = 1;

  bool letterboxed(int screenWidth, int screenHeight) const {
    return width != screenWidth || height != screenHeight;
  }

  static GameView Of(int screenWidth, int screenHeight) {
    const int w = std::max(screenWidth, 1), h = std::max(screenHeight, 1);
    if (static_cast<float>(w) >= MinAspect * static_cast<float>(h)) return {0, 0, w, h};
    const int bandH = std::max(1, static_cast<int>(static_cast<float>(w) / MinAspect + 0.5f));
    return {0, (h - bandH) / 2, w, bandH};
  }
};

}  // namespace vigil
