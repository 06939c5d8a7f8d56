#include "game/GameState.h"

#include "game/city/CityDump.h"
#include "game/city/Palette.h"
#include "game/combat/FightDump.h"
#include "game/hero/HeroDump.h"
#include "game/hero/PlayerStats.h"
#include "game/interface/HudDump.h"
#include "game/interface/MenuDump.h"
#include "game/interface/MinimapDump.h"
#include "game/missions/MissionDump.h"
#include "game/missions/PickupsDump.h"
#include "game/monetisation/AdsDump.h"
#include "platform/core/Random.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/GraphicsSettings.h"

namespace vigil {

void AddGameState(const Engine& engine, nlohmann::json& dump) {
  dump["hero"] = HeroDump();
  dump["hook"] = HookDump(engine);
  dump["city"] = CityDump(engine);
  dump["fight"] = FightDump();
  dump["minimap"] = MinimapDump();
  dump["pickups"] = PickupsDump(engine);
  dump["ads"] = AdsDump(engine);
  dump["menu"] = MenuDump();
  dump["ui"] = HudDump(engine);  // the interface system adds what it draws beside it
  dump["mission"] = MissionDump(engine);
  dump["ui"]["dialog"] = DialogDump();
  if (!Prefs::HasStore()) return;
  dump["stats"] = {{"Money", PlayerStats::Money()},
                   {"Exp", PlayerStats::Exp()},
                   {"Level", PlayerStats::Level()},
                   {"Health", PlayerStats::Health()},
                   {"CurrentHealth", PlayerStats::CurrentHealth()},
                   {"Armor", PlayerStats::Armor()},
                   {"CurrentArmor", PlayerStats::CurrentArmor()},
                   {"ExpToNextLevel", PlayerStats::ExpToNextLevel()},
                   {"EnemiesKilled", PlayerStats::EnemiesKilled()},
                   {"CivilianKilled", PlayerStats::CivilianKilled()},
                   {"Status", PlayerStats::Status()},
                   {"HiddenObjectsCollected", PlayerStats::HiddenObjectsCollected()},
                   {"ShowArmorBonus", PlayerStats::ShowArmorBonus()}};
  dump["prefs"] = {{"CurQuest", Prefs::GetInt("CurQuest", 0)},
                   {"RestartQuest", Prefs::GetInt("RestartQuest", 0)},
                   {"MusicVolume", Prefs::GetFloat("MusicVolume", 1)},
                   {"SoundVolume", Prefs::GetFloat("SoundVolume", 1)},
                   {"GraphicsQuality", static_cast<int>(GraphicsSettings::quality())},
                   {"BatterySaver", GraphicsSettings::batterySaver() ? 1 : 0}};
}

void BeginFreshRun(uint64_t seed) {
  Random::Seed(seed);
  Palette::ClearRandomColorsList();
}

}  // namespace vigil
