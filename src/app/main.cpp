// SDL.h brings SDL_main.h: on Android it renames main() to the SDL_main that SDL's activity
// calls; on the desktop it changes nothing.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/LaunchOptions.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  vigil::LaunchOptions options;
  std::string err;
  if (!vigil::ParseLaunchOptions(args, options, err)) {
    std::fprintf(stderr, "vigil: %s\n%s", err.c_str(), vigil::LaunchUsage().c_str());
    // Status 2 marks a bad command line; help asked for exits with 0.
    return 2;
  }
  if (options.help) {
    std::fputs(vigil::LaunchUsage().c_str(), stdout);
    return 0;
  }
  return vigil::RunApp(options, argc > 0 ? argv[0] : "vigil");
}
