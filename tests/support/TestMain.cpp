/*
 * Prepares process-wide state once, the registered types and the loaded texts, then hands over to
 * GoogleTest, whose result becomes the exit status.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/interface/LocalizationManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  // Must come before RUN_ALL_TESTS; it takes GoogleTest's own flags, such as --gtest_filter, out
  // of argv.
  testing::InitGoogleTest(&argc, argv);
  vigil::Log::SetEchoInfo(false);
  vigil::RegisterAllTypes();
  // The game's own texts, as the app loads them at start.
  std::vector<std::string> errors;
  // If the texts fail to load, the process prints the collected errors and exits with 1 before a
  // single test runs.
  if (!vigil::LocalizationManager::Load(vigil::Assets(VIGIL_ASSETS_DIR), errors)) {
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  return RUN_ALL_TESTS();
}
