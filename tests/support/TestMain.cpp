/*
 * Turns off info echo and registers the types before any test runs.
 */
#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  vigil::Log::SetEchoInfo(false);
  vigil::RegisterAllTypes();
  return RUN_ALL_TESTS();
}
