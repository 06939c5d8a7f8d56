#pragma once
// An engine made the way the game makes its own: the fixed set of systems and, when it reads an
// assets folder, the build's generated content (gen/...) beside it.
#include <string>
#include <utility>

#include "platform/Systems.h"
#include "platform/core/Engine.h"

namespace vigil::test {

class TestEngine final : public Engine {
 public:
  explicit TestEngine(std::string assetsDir = {}, const SystemSettings& settings = {})
      : Engine(assetsDir,
               assetsDir.empty() ? std::string() : std::string(VIGIL_GENERATED_ASSETS_DIR)) {
    AddSystems(*this, settings);
  }
};

}  // namespace vigil::test
