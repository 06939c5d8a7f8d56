#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/LaunchOptions.h"

namespace vigil {

// Test drivers: called at the top of every pass of the game loop, before the window's events
// are read, with the number of frames run so far (a driver pushes SDL events from here).
struct AppHooks {
  std::function<void(uint64_t frames)> beforeEvents;
  std::string
      generatedAssets;  // where the build wrote generated content, if not beside the program
};

// Runs the game with the given options; returns the process exit status
// (0 done, 1 a script expectation or command failed or a replay drifted, 2 bad usage or set-up).
int RunApp(const LaunchOptions& options, const std::string& programPath,
           const AppHooks& hooks = {});

}  // namespace vigil
