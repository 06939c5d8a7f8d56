// The designer's tunables as scene and template data (docs/tuning.md): each one reads its default
// when the data leaves it out, takes the value the data gives, and refuses a value outside its
// range with a load error naming the component and the field.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/city/Mayor.h"
#include "game/combat/Enemy.h"
#include "game/combat/FightAiBehaviour.h"
#include "game/combat/FightCamera.h"
#include "game/combat/QuestEntity.h"
#include "game/hero/FakeShadowScript.h"
#include "game/hero/Hook.h"
#include "game/hero/PlayerControl.h"
#include "game/hero/TargetsScaner.h"
#include "game/hero/WorldBoundsRescue.h"
#include "game/interface/SettingsPanel.h"
#include "game/interface/UIManager.h"
#include "game/missions/Money.h"
#include "game/missions/QuestBase.h"
#include "game/missions/QuestManager.h"
#include "game/monetisation/AdsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

// One row of the table: a component field, three values for it, and a way to read it back. The
// values are doubles so that fields of different numeric types can share one table.
struct Tunable {
  // Both strings go into the scene JSON and into the expected error text, so they must match the
  // loader's spelling exactly.
  std::string type, field;
  // The given value has to differ from the default, or the second load would pass even if the data
  // were ignored. A row tries one bad value, so it covers one end of the range: 11 for
  // MoneyDropHeight is above it, -1 for BodyLifetime below.
  double defaultValue, given, outOfRange;
  std::function<double(GameObject&)> read;
};

// C is deduced from the member pointer, so it is the class that declares the field, not
// necessarily the one named in `type`. The "Enemy" row for BodyLifetime gives C = LivingEntity,
// and the reader then finds the Enemy through its base class.
template <class C, class V>
Tunable Of(const char* type, const char* field, V C::*member, double defaultValue, double given,
           double outOfRange) {
  // The member pointer is captured by value, so the reader stays valid after this function
  // returns. It dereferences the component without a check, so call it only on an object from a
  // load that succeeded.
  return {type, field, defaultValue, given, outOfRange, [member](GameObject& g) {
            return static_cast<double>(g.GetComponent<C>()->*member);
          }};
}

const std::vector<Tunable>& Tunables() {
  // The three numbers in a row are the default, the given value and the refused one. A default
  // changed in a component has to be changed here too. Where the refused number is 0, as for the
  // Hook speeds, zero itself lies outside the range.
  static const std::vector<Tunable> all = {
      Of("Mayor", "DistPopulationDensity", &Mayor::DistPopulationDensity, 5, 7, -1),
      Of("AdsManager", "AdsReadyTimeout", &AdsManager::AdsReadyTimeout, 10, 4, 0),
      Of("Enemy", "BodyLifetime", &LivingEntity::BodyLifetime, 5, 8, -1),
      Of("Enemy", "StoppingDistance", &LivingEntity::StoppingDistance, 1.2, 0.8, -1),
      Of("Enemy", "MoneyDropHeight", &LivingEntity::MoneyDropHeight, 0.05, 0.2, 11),
      Of("Enemy", "EndFightDelay", &Enemy::EndFightDelay, 2, 1, -1),
      Of("QuestEntity", "PostReachedDistance", &QuestEntity::PostReachedDistance, 1.5, 2, -1),
      Of("QuestEntity", "RepathDistance", &QuestEntity::RepathDistance, 0.5, 1, -1),
      Of("FightCamera", "OffsetX", &FightCamera::OffsetX, 2, 3, 101),
      Of("FightCamera", "Pitch", &FightCamera::Pitch, 12, 20, 91),
      Of("FightCamera", "SightHeight", &FightCamera::SightHeight, 1.3, 1.5, -1),
      Of("FightCamera", "SightRadius", &FightCamera::SightRadius, 0.2, 0.3, -1),
      Of("FightCamera", "HoldTime", &FightCamera::HoldTime, 0.5, 1, -1),
      Of("FightCamera", "MinReach", &FightCamera::MinReach, 1.2, 1.5, -1),
      Of("FightAiBehaviour", "BlockTime", &FightAiBehaviour::BlockTime, 1, 1.5, -1),
      Of("FightAiBehaviour", "AttackDelayTime", &FightAiBehaviour::AttackDelayTime, 2, 3, -1),
      Of("FightAiBehaviour", "CatchUpFrom", &FightAiBehaviour::CatchUpFrom, 2, 3, 0),
      Of("FightAiBehaviour", "MaxCatchUp", &FightAiBehaviour::MaxCatchUp, 2.5, 2, 0.5),
      Of("UIManager", "HidObjTextTime", &UIManager::HidObjTextTime, 3, 2, -1),
      Of("UIManager", "PopupTextTime", &UIManager::PopupTextTime, 3, 4, -1),
      Of("UIManager", "ArmorBarFillTime", &UIManager::ArmorBarFillTime, 3, 2, 0),
      Of("UIManager", "ArmorBonusMusicVolume", &UIManager::ArmorBonusMusicVolume, 0.1, 0.2, 1.5),
      Of("SettingsPanel", "OffAlpha", &SettingsPanel::OffAlpha, 0.5, 0.3, 2),
      Of("TargetsScaner", "SweepLength", &TargetsScaner::SweepLength, 1, 2, -1),
      Of("PlayerControl", "LevelUpEffectTime", &PlayerControl::LevelUpEffectTime, 4, 3, -1),
      Of("PlayerControl", "DieDelay", &PlayerControl::DieDelay, 2, 3, -1),
      Of("PlayerControl", "MoveThreshold", &PlayerControl::MoveThreshold, 0.1, 0.2, 2),
      Of("PlayerControl", "EdgeThreshold", &PlayerControl::EdgeThreshold, 0.9, 0.8, 2),
      Of("PlayerControl", "GroundProbeLift", &PlayerControl::GroundProbeLift, 0.1, 0.2, -1),
      Of("PlayerControl", "GroundProbeLength", &PlayerControl::GroundProbeLength, 0.2, 0.3, -1),
      Of("PlayerControl", "FlyForceScale", &PlayerControl::FlyForceScale, 5000, 4000, -1),
      Of("PlayerControl", "HookedCamDepth", &PlayerControl::HookedCamDepth, -5, -4, -101),
      Of("PlayerControl", "AimCamDepth", &PlayerControl::AimCamDepth, -1, -2, 101),
      Of("Hook", "DragSpeed", &Hook::DragSpeed, 30, 20, 0),
      Of("Hook", "DragExtraTime", &Hook::DragExtraTime, 1, 0.5, -1),
      Of("Hook", "PullSpeed", &Hook::PullSpeed, 15, 20, 0),
      Of("Hook", "PullExtraTime", &Hook::PullExtraTime, 2, 1, -1),
      Of("Hook", "PullShortfall", &Hook::PullShortfall, 2, 1, -1),
      Of("Hook", "MissRopeTime", &Hook::MissRopeTime, 0.3, 0.5, -1),
      Of("Hook", "AssistDegrees", &Hook::AssistDegrees, 4, 6, 91),
      Of("Hook", "ChestHeight", &Hook::ChestHeight, 1.1, 1.2, -1),
      Of("Hook", "PullClearance", &Hook::PullClearance, 0.6, 0.5, -1),
      Of("WorldBoundsRescue", "EdgeNoticeInterval", &WorldBoundsRescue::EdgeNoticeInterval, 4, 6,
         -1),
      Of("FakeShadowScript", "MaxRotationLow", &FakeShadowScript::MaxRotationLow, 10, 15, 361),
      Of("FakeShadowScript", "MaxRotationHigh", &FakeShadowScript::MaxRotationHigh, 350, 345, -1),
      Of("FakeShadowScript", "MaxY", &FakeShadowScript::MaxY, 0.2, 0.3, -1),
      Of("FakeShadowScript", "ProbeLength", &FakeShadowScript::ProbeLength, 20, 30, -1),
      Of("Money", "MinAmount", &Money::MinAmount, 50, 10, -1),
      Of("Money", "MaxAmount", &Money::MaxAmount, 100, 200, 0),
      Of("QuestBase", "EndDelay", &QuestBase::EndDelay, 2, 3, -1),
      Of("QuestManager", "TipJoystickTime", &QuestManager::TipJoystickTime, 5, 6, -1),
  };
  return all;
}

// One inactive object (never woken: only the loader touches the component) with the component
// and, when `value` is given, the field set.
std::string Scene(const Tunable& t, const std::string& value) {
  // For Hook.DragSpeed with value "20" the component becomes {"type":"Hook","DragSpeed":20}.
  std::string component = R"({"type":")" + t.type + "\"";
  // An empty value omits the key altogether, which is what makes the loader fall back to the
  // default. Any other text is pasted in unquoted, so it must already be valid JSON.
  if (!value.empty()) component += ",\"" + t.field + "\":" + value;
  component += "}";
  return R"({"objects":[{"name":"Tuned","active":false,"components":[)" + component + "]}]}";
}

// The inactive object the scene holds (Find sees active ones only).
GameObject& Tuned(const Engine& engine) {
  const std::vector<GameObject*> roots = engine.Roots();
  // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
  // that returns a reference. After the second load it also shows that the new scene replaced the
  // first. With no roots, at(0) below throws instead of reading past the end.
  EXPECT_EQ(roots.size(), 1u);
  return *roots.at(0);
}

// The text is never empty, so a refused value of 0 still writes the field and is not taken by
// Scene as "leave it out".
std::string Number(double v) { return Json(v).dump(); }

TEST(Tuning, EachTunableReadsItsDefaultTakesTheDataAndRefusesAValueOutOfRange) {
  for (const Tunable& t : Tunables()) {
    SCOPED_TRACE(t.type + "." + t.field);
    // A new engine for each row, so no scene carries over from the row before.
    TestEngine engine;
    ASSERT_TRUE(engine.LoadSceneFromJson(Scene(t, ""), "defaults"))
        << ::testing::PrintToString(Log::Recent(3));
    // The tolerance covers fields stored as float: 1.2 held in a float and widened to double is
    // off by about 5e-8.
    EXPECT_NEAR(t.read(Tuned(engine)), t.defaultValue, 1e-6);

    ASSERT_TRUE(engine.LoadSceneFromJson(Scene(t, Number(t.given)), "given"))
        << ::testing::PrintToString(Log::Recent(3));
    EXPECT_NEAR(t.read(Tuned(engine)), t.given, 1e-6);

    // Emptied just before the bad load, so the message looked for below can only come from that
    // load.
    Log::ClearRing();
    EXPECT_FALSE(engine.LoadSceneFromJson(Scene(t, Number(t.outOfRange)), "bad"));
    // A failed load alone would not prove the range check, since a malformed scene fails too. The
    // message must name this very field, for example "field 'Hook.DragSpeed': number out of
    // range".
    EXPECT_TRUE(Log::Contains("field '" + t.type + "." + t.field + "': number out of range"))
        << ::testing::PrintToString(Log::Recent(3));
  }
}

}  // namespace
}  // namespace vigil::test
