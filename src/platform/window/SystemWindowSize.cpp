#include "platform/window/SystemWindowSize.h"

// Kept in a file of its own: the X11 headers that SDL_syswm.h pulls in define macros (None,
// Status, Bool, ...) and a global type named Window.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace vigil {

bool SystemWindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // SDL loads the X library at run time, so the program does not link it either; this is the
  // same library SDL already has open.
  using GetAttributes = int (*)(Display*, ::Window, XWindowAttributes*);
  static const GetAttributes getAttributes = []() -> GetAttributes {
    void* lib = SDL_LoadObject("libX11.so.6");
    return lib ? reinterpret_cast<GetAttributes>(SDL_LoadFunction(lib, "XGetWindowAttributes"))
               : nullptr;
  }();
  XWindowAttributes a;
  if (!getAttributes || !getAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
  width = a.width;
  height = a.height;
  return width > 0 && height > 0;
#else
  (void)window;
  (void)width;
  (void)height;
  return false;
#endif
}

}  // namespace vigil
