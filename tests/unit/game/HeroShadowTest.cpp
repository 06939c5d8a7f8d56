#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/hero/FakeShadowScript.h"
#include "game/hero/HeroDump.h"
#include "game/hero/PlayerControl.h"
#include "platform/core/Engine.h"
#include "support/GameSceneRun.h"

namespace vigil {
namespace {

// On the real game scene, among the walkers and cars: the hero's blob shadow finds the road under
// him on either side of a kerb (the sidewalk is lower than the shadow's reach), not on a roof
// fifty units above it, and is off while he flies.
TEST(GameScene, HeroShadowSitsOnTheStreetNotOnARoofAndIsOffInFlight) {
  test::GameSceneRun run(3);
  ASSERT_TRUE(run.Load());
  {
    auto frames = [&](float seconds) { run.Frames(seconds); };
    frames(3);  // the districts around the start fill with walkers
    PlayerControl* hero = PlayerControl::Instance;
    ASSERT_NE(hero, nullptr);
    GameObject* shadow = hero->gameObject().FindChild("Shadow");
    ASSERT_NE(shadow, nullptr);
    auto* script = shadow->GetComponent<FakeShadowScript>();
    ASSERT_NE(script, nullptr);

    struct Spot {
      const char* where;
      Vec3 at;
      bool shown;
    };
    // The block south-west of the start: sidewalk -45..-5 on x and z, kerb 0.15 high, and a tower
    // of 50.65 on it from -41.2 to -8.8.
    const Spot spots[] = {
        {"sidewalk at the kerb", {-5.5f, 0.2f, -25}, true},
        {"road at the kerb", {-4.2f, 0.05f, -25}, true},
        {"roof", {-25, 50.8f, -25}, false},
        {"back on the road", {-3, 0.05f, -30}, true},
    };
    for (const Spot& s : spots) {
      SCOPED_TRACE(s.where);
      std::string err;
      ASSERT_TRUE(TeleportHero(s.at, err)) << err;
      frames(1);
      EXPECT_TRUE(hero->IsGrounded()) << "standing there";
      EXPECT_TRUE(shadow->activeInHierarchy());
      EXPECT_EQ(script->isHidden(), !s.shown);
    }
    hero->SetFly();
    frames(1);
    EXPECT_FALSE(shadow->activeInHierarchy()) << "no shadow in flight";
  }
}

}  // namespace
}  // namespace vigil
