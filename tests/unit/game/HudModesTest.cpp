#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hero/PlayerControl.h"
#include "game/interface/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "support/GameSceneRun.h"

namespace vigil {
namespace {

using States = PlayerControl::CharacterStates;

// On the real game scene: rapid E (aim), F (wings), V (hook) and Escape (pause and back), in the
// orders a player's fingers hit them, always leave the HUD of exactly one mode, the one of the
// hero's state: the crosshair and hook button (and the hook gear) while aiming or shooting, the
// fly button and the rest of the common controls otherwise. Seen in play: the crosshair and hook
// button stayed up with the normal camera and no fly button.
TEST(GameScene, EveryModeChangeLeavesTheHudOfExactlyOneMode) {
  test::GameSceneRun run(5);
  ASSERT_TRUE(run.Load());
  run.Frames(1);
  Engine& engine = run.engine();
  PlayerControl* hero = PlayerControl::Instance;
  ASSERT_NE(hero, nullptr);
  auto shown = [&](const std::string& path) {
    for (auto& o : engine.objects())
      if (o->Path() == path && !o->isDestroyQueued()) return o->activeInHierarchy();
    ADD_FAILURE() << "no object " << path;
    return false;
  };
  auto key = [&](const std::string& k) {
    const Key which = k == "E" ? Key::E : k == "F" ? Key::F : k == "V" ? Key::V : Key::Escape;
    Input::BeginFrame();
    Input::PressKeyOnce(which);
    engine.Frame(1.f / 60);
    Input::BeginFrame();
  };
  struct Case {
    const char* keys;  // one frame each, then `settle` seconds
    float settle;
  };
  const Case cases[] = {
      {"E", 0.1f},
      {"E", 0.1f},
      {"E F", 0.1f},
      {"F", 1.f},
      {"E F F", 0.02f},
      {"F E", 0.1f},
      {"E", 0.1f},
      {"F", 1.5f},
      {"E V", 0.05f},
      {"F", 0.1f},
      {"F", 1.5f},
      {"E V F", 0.02f},
      {"E", 0.1f},
      {"F", 1.5f},
      {"E Escape F Escape", 0.1f},
      {"E", 0.1f},
      {"Escape E Escape", 0.1f},
      {"F E F V Escape Escape E", 0.1f},
      {"E E E", 0.1f},
      {"F", 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string keys = c.keys;
    for (size_t at = 0; at <= keys.size();) {
      const size_t end = std::min(keys.find(' ', at), keys.size());
      key(keys.substr(at, end - at));
      at = end + 1;
    }
    run.Frames(c.settle);
    const States s = hero->state();
    SCOPED_TRACE(static_cast<int>(s));
    const bool aiming = s == States::Aim || s == States::Shooting;
    EXPECT_EQ(shown("HUD/NoFight/Aim"), aiming);
    EXPECT_EQ(shown("HUD/NoFight/Aim/HookButton"), aiming);
    EXPECT_EQ(shown("HUD/NoFight/Common"), !aiming);
    EXPECT_EQ(shown("HUD/NoFight/Common/FlyButton"), !aiming);
    EXPECT_EQ(shown("Hero/Hips/Spine/Chest/RightUpperArm/RightLowerArm/HookGear"), aiming)
        << "the hook gear";
    EXPECT_EQ(UIManager::Instance->state(), UIManager::GameStates::Game);
  }
}

}  // namespace
}  // namespace vigil
