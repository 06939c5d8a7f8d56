/*
 * Builds the JSON state that scripts check by dotted path, gathering engine values, game state,
 * UI, audio, hashes and recent log lines, or just the part that one top-level key names.
 */
#include "app/StateDump.h"

#include "game/GameState.h"
#include "platform/SimulationHash.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StateHash.h"
#include "platform/ui/UiSystem.h"

namespace vigil {

nlohmann::json BuildStateDump(const Engine& engine, std::string_view only) {
  // Compares whole top-level keys: `audio` builds that part, `audio.playing` matches nothing here,
  // and an empty `only` wants everything.
  auto want = [only](std::string_view key) { return only.empty() || only == key; };
  nlohmann::json j;
  if (want("scene")) j["scene"] = engine.activeSceneName();
  if (want("time")) j["time"] = engine.time();
  if (want("timeScale")) j["timeScale"] = engine.timeScale();
  AddGameState(engine, j, only);
  if (auto* ui = engine.GetSystem<UiSystem>(); ui && want("ui")) {
    j["ui"]["active"] = ui->DumpActivePanels();
    j["ui"]["texts"] = ui->DumpTexts();
    j["ui"]["buttons"] = ui->DumpButtons();
    j["ui"]["fingers"] = ui->DumpPointers();
  }
  if (auto* audio = engine.GetSystem<AudioSystem>(); audio && want("audio")) {
    // Object name -> volume of its playing source, so a script checks one by its path.
    nlohmann::json playing = nlohmann::json::object();
    // Names are the keys, so when two entries share a name the later volume replaces the earlier.
    for (const auto& [name, volume] : audio->PlayingVolumes()) playing[name] = volume;
    j["audio"] = {{"playing", playing}};
  }
  // Both keys come from one SimulationHash, so asking for either fills in both.
  if (want("hash") || want("hashes")) {
    const SimulationHash sim = SimulationHash::Of(engine);
    j["hash"] = StateHash::Hex(sim.combined());
    for (size_t i = 0; i < sim.parts.size(); ++i) {
      j["hashes"][std::string(SimulationHash::kCategories[i])] = StateHash::Hex(sim.parts[i]);
    }
  }
  if (want("log")) j["log"] = Log::Recent(50);
  return j;
}

}  // namespace vigil
