#pragma once
// The real game scene on a fresh in-memory store with a seeded random source, stepped by hand at
// 60 frames a second. The store outlives the engine and is let go with it. It starts with both
// missions won (free roaming: no mission offer stops time); a mission test stores its own
// "CurQuest" before Load().
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/Random.h"
#include "platform/prefs/Prefs.h"
#include "support/TestEngine.h"

namespace vigil::test {

class GameSceneRun {
 public:
  static constexpr int kMissionsWon = 2;

  explicit GameSceneRun(uint64_t seed) : _store(PrefStore::OpenInMemory()) {
    Prefs::SetStore(_store.get());
    Prefs::SetInt("CurQuest", kMissionsWon);
    Random::Seed(seed);
    _engine.emplace(VIGIL_ASSETS_DIR);
  }
  ~GameSceneRun() {
    _engine.reset();
    Prefs::SetStore(nullptr);
  }
  GameSceneRun(const GameSceneRun&) = delete;
  GameSceneRun& operator=(const GameSceneRun&) = delete;

  bool Load() { return _engine->LoadSceneNow("game"); }
  void Frames(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) _engine->Frame(1.f / 60);
  }
  TestEngine& engine() { return *_engine; }

 private:
  std::unique_ptr<PrefStore> _store;
  std::optional<TestEngine> _engine;
};

}  // namespace vigil::test
