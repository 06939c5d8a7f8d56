#pragma once
#include "app/LaunchOptions.h"

namespace vigil {
// Runs the game with the given options; returns the process exit status
// (0 done, 1 a script expectation or command failed, 2 bad usage or set-up).
int RunApp(const LaunchOptions& options, const std::string& programPath);
}  // namespace vigil
