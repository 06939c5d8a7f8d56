#include "game/GameState.h"

#include "platform/prefs/Prefs.h"

namespace vigil {

void AddGameState(nlohmann::json& dump) {
  if (!Prefs::HasStore()) return;
  dump["prefs"] = {{"CurQuest", Prefs::GetInt("CurQuest", 0)},
                   {"RestartQuest", Prefs::GetInt("RestartQuest", 0)},
                   {"MusicVolume", Prefs::GetFloat("MusicVolume", 1)},
                   {"SoundVolume", Prefs::GetFloat("SoundVolume", 1)}};
}

}  // namespace vigil
