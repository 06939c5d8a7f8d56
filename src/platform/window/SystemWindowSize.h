#pragma once
// The size the window system itself holds for a window, asked of it directly. SDL's own idea can
// be wrong: on X11 without a window manager a fullscreen request changes nothing on the screen,
// yet SDL reports (and sends resize events for) the desktop size, and goes on reporting it after
// the window comes back from fullscreen.
struct SDL_Window;

namespace vigil {

// Window size in pixels from the window system; false where it cannot be asked (not X11, or
// the X library is not at hand), in which case SDL's size is all there is.
bool SystemWindowSize(SDL_Window* window, int& width, int& height);

}  // namespace vigil
