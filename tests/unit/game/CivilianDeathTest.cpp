#include <gtest/gtest.h>

#include <memory>

#include "game/city/DistrictController.h"
#include "game/combat/Human.h"
#include "game/hero/PlayerStats.h"
#include "platform/core/Engine.h"
#include "support/GameSceneRun.h"

namespace vigil {
namespace {

// On the real game scene: a civilian killed through TakeDamage pays its experience, costs 5
// status, drops money, leaves its district, and the district's timer brings a replacement.
TEST(GameScene, KilledCivilianPaysLowersStatusDropsMoneyAndIsReplaced) {
  test::GameSceneRun run(3);
  ASSERT_TRUE(run.Load());
  {
    Engine& engine = run.engine();
    auto frames = [&](float seconds) { run.Frames(seconds); };
    // Wait until a district near the start is full, so only a death frees a place in it.
    Human* victim = nullptr;
    DistrictController* district = nullptr;
    for (int second = 0; second < 60 && !victim; ++second) {
      frames(1);
      for (Human* h : engine.FindObjectsOfType<Human>()) {
        auto* d = dynamic_cast<DistrictController*>(h->DistrictParent.get());
        if (d && d->currentEntityCount() == d->maxEntityCount()) {
          victim = h;
          district = d;
          break;
        }
      }
    }
    ASSERT_NE(victim, nullptr) << "no civilian of a full district near the hero's start";
    const int count = district->currentEntityCount();
    const float exp = victim->Exp;
    ASSERT_GT(exp, 0);
    size_t moneyObjects = 0;
    for (auto& o : engine.objects()) moneyObjects += o->name() == "Money";

    victim->TakeDamage(10000);
    EXPECT_TRUE(victim->Dead);
    EXPECT_FLOAT_EQ(PlayerStats::Exp(), exp);
    EXPECT_EQ(PlayerStats::Status(), 45);
    EXPECT_EQ(PlayerStats::CivilianKilled(), 1);
    EXPECT_EQ(district->currentEntityCount(), count - 1);
    size_t moneyAfter = 0;
    for (auto& o : engine.objects()) moneyAfter += o->name() == "Money";
    EXPECT_EQ(moneyAfter, moneyObjects + 1);

    Ref<Human> body(victim);
    frames(8);  // the spawn timer is 2 to 7 s; the body goes after 5 s
    EXPECT_FALSE(body);
    EXPECT_EQ(district->currentEntityCount(), count);
  }
}

}  // namespace
}  // namespace vigil
