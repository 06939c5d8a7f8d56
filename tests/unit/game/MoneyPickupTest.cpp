#include <gtest/gtest.h>

#include <string>

#include "game/combat/Human.h"
#include "game/hero/HeroDump.h"
#include "game/hero/PlayerControl.h"
#include "game/hero/PlayerStats.h"
#include "game/missions/Money.h"
#include "game/missions/PickupsDump.h"
#include "platform/core/Engine.h"
#include "support/TestEngine.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"

namespace vigil {
namespace {

// On the real game scene: a civilian near the hero is killed, the hero is put a step south of
// the money it dropped and walks north over it with the stick; the money rises by 50..99 and
// the HUD's money shows the new total.
TEST(GameScene, KilledCiviliansMoneyIsWalkedOverAndTheHudMoneyRises) {
  auto store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  Input::Reset();
  Random::Seed(5);
  PlayerStats::SetMoney(120);
  {
    test::TestEngine engine(VIGIL_ASSETS_DIR);
    ASSERT_TRUE(engine.LoadSceneNow("game"));
    auto frames = [&](float seconds) {
      for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        Input::BeginFrame();
        engine.Frame(1.f / 60);
      }
    };
    auto hudMoney = [&] { return engine.Find("HUD/Money/MoneyText")->GetComponent<Text>()->text(); };
    frames(1);
    ASSERT_EQ(hudMoney(), "120");

    Human* victim = nullptr;
    for (int second = 0; second < 30 && !victim; ++second) {
      frames(1);
      const Vec3 hero = PlayerControl::Instance->transform().position();
      for (Human* h : engine.FindObjectsOfType<Human>()) {
        if (glm::distance(h->transform().position(), hero) < 40) victim = h;
      }
    }
    ASSERT_NE(victim, nullptr) << "no civilian near the hero's start";
    victim->TakeDamage(10000);
    ASSERT_TRUE(victim->Dead);
    Money* money = nullptr;
    for (Money* m : engine.FindObjectsOfType<Money>()) money = m;  // the newest copy is last
    ASSERT_NE(money, nullptr);
    const Vec3 at = money->transform().position();
    const int left = PickupsDump(engine)["money"];

    std::string err;
    ASSERT_TRUE(TeleportHero(at + Vec3(0, 0.1f, -1.6f), err)) << err;
    frames(0.3f);
    const int before = PlayerStats::Money();
    ASSERT_EQ(before, 120) << "taken before the walk";
    Input::SetAxes(Input::AxisSource::Script, 0, 1);
    for (int i = 0; i < 180 && PlayerStats::Money() == before; ++i) frames(1.f / 60);
    Input::SetAxes(Input::AxisSource::Script, 0, 0);

    const int paid = PlayerStats::Money() - before;
    EXPECT_GE(paid, 50);
    EXPECT_LE(paid, 99);
    EXPECT_EQ(hudMoney(), std::to_string(PlayerStats::Money()));
    frames(0.1f);
    EXPECT_EQ(PickupsDump(engine)["money"], left - 1);
  }
  Input::Reset();
  Prefs::SetStore(nullptr);
}

}  // namespace
}  // namespace vigil
