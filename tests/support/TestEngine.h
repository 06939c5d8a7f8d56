#pragma once
// An engine with the fixed set of systems, made the way the game makes its own.
#include <string>
#include <utility>

#include "platform/Systems.h"
#include "platform/core/Engine.h"

namespace vigil::test {

class TestEngine final : public Engine {
 public:
  explicit TestEngine(std::string assetsDir = {}, const SystemSettings& settings = {})
      : Engine(std::move(assetsDir)) {
    AddSystems(*this, settings);
  }
};

}  // namespace vigil::test
