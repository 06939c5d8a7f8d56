#include "app/StateDump.h"

#include "game/GameState.h"
#include "platform/SimulationHash.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StateHash.h"
#include "platform/ui/UiSystem.h"

namespace vigil {

nlohmann::json BuildStateDump(const Engine& engine) {
  nlohmann::json j;
  j["scene"] = engine.activeSceneName();
  j["time"] = engine.time();
  j["timeScale"] = engine.timeScale();
  AddGameState(engine, j);
  if (auto* ui = engine.GetSystem<UiSystem>()) {
    j["ui"]["active"] = ui->DumpActivePanels();
    j["ui"]["texts"] = ui->DumpTexts();
    j["ui"]["buttons"] = ui->DumpButtons();
    j["ui"]["fingers"] = ui->DumpPointers();
  }
  if (auto* audio = engine.GetSystem<AudioSystem>()) {
    // Object name -> volume of its playing source, so a script checks one by its path.
    nlohmann::json playing = nlohmann::json::object();
    for (const auto& [name, volume] : audio->PlayingVolumes()) playing[name] = volume;
    j["audio"] = {{"playing", playing}};
  }
  const SimulationHash sim = SimulationHash::Of(engine);
  j["hash"] = StateHash::Hex(sim.combined());
  for (size_t i = 0; i < sim.parts.size(); ++i) {
    j["hashes"][std::string(SimulationHash::kCategories[i])] = StateHash::Hex(sim.parts[i]);
  }
  j["log"] = Log::Recent(50);
  return j;
}

}  // namespace vigil
