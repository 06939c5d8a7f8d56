/*
 * Fills in the game's part of a state dump one top-level key at a time, and resets what would
 * carry over from one run to the next. Sections that need the preference store come last, behind a
 * single check.
 */
#include "game/GameState.h"

#include <utility>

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

void AddGameState(const Engine& engine, nlohmann::json& dump, std::string_view only) {
  // An empty filter accepts every key. The test comes before each builder call, so sections not
  // asked for cost nothing.
  auto want = [only](std::string_view key) { return only.empty() || only == key; };
  if (want("hero")) dump["hero"] = HeroDump();
  if (want("hook")) dump["hook"] = HookDump(engine);
  if (want("city")) dump["city"] = CityDump(engine);
  if (want("fight")) dump["fight"] = FightDump();
  if (want("minimap")) dump["minimap"] = MinimapDump();
  if (want("pickups")) dump["pickups"] = PickupsDump(engine);
  if (want("ads")) dump["ads"] = AdsDump(engine);
  if (want("menu")) dump["menu"] = MenuDump();
  if (want("ui")) {
    dump["ui"] = HudDump(engine);  // the interface system adds what it draws beside it
    // Must follow the assignment above, which replaces the whole "ui" value.
    dump["ui"]["dialog"] = DialogDump();
  }
  if (want("mission")) dump["mission"] = MissionDump(engine);
  // With no store open, "stats" and "prefs" are absent from the dump rather than filled with
  // defaults.
  if (!Prefs::HasStore()) return;
  if (want("stats")) {
    nlohmann::json stats = nlohmann::json::object();
    for (const PlayerStats::StatInfo& info : PlayerStats::Table) {
      const double value = PlayerStats::Value(info.stat);
      // Value gives every stat as a double; the cast restores its JSON type, so 3.0 is written as
      // 3 for an Int and as true for a Flag. There is no default case: a new kind without a case
      // here would be left out of the dump.
      switch (info.kind) {
        case PlayerStats::StatInfo::Kind::Int:
          stats[info.key] = static_cast<int>(value);
          break;
        case PlayerStats::StatInfo::Kind::Float:
          stats[info.key] = static_cast<float>(value);
          break;
        case PlayerStats::StatInfo::Kind::Flag:
          stats[info.key] = value != 0;
          break;
      }
    }
    dump["stats"] = std::move(stats);
  }
  if (want("prefs")) {
    dump["prefs"] = {{"CurQuest", Prefs::GetInt("CurQuest", 0)},
                     {"RestartQuest", Prefs::GetInt("RestartQuest", 0)},
                     {"MusicVolume", Prefs::GetFloat("MusicVolume", 1)},
                     {"SoundVolume", Prefs::GetFloat("SoundVolume", 1)},
                     {"GraphicsQuality", static_cast<int>(GraphicsSettings::quality())},
                     {"BatterySaver", GraphicsSettings::batterySaver() ? 1 : 0}};
  }
}

void BeginFreshRun(uint64_t seed) {
  // Both resets are needed: the same seed alone would still leave the colours handed out by an
  // earlier run.
  Random::Seed(seed);
  Palette::ClearRandomColorsList();
}

}  // namespace vigil
