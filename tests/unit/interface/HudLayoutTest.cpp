// The game scene's HUD on the two screens a phone build must fit: a 16:9 one at 1280x720 and a
// wide one at 2400x1080. Every control of every mode (normal, aiming, fighting) lies wholly on
// the screen, is big enough for a thumb and overlaps no other control of its mode.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

// The controls of a mode: the interactable widgets under the groups shown in it.
std::vector<Selectable*> Controls(Engine& engine, const std::vector<std::string>& groups) {
  std::vector<Selectable*> out;
  for (Selectable* s : engine.FindObjectsOfType<Selectable>(true)) {
    for (const std::string& g : groups) {
      GameObject* group = engine.Find("HUD/" + g);
      if (group && s->transform().IsChildOf(group->transform())) out.push_back(s);
    }
  }
  return out;
}

TEST(HudLayout, EveryControlIsOnScreenThumbSizedAndClearOfTheOthers) {
  struct Mode {
    const char* name;
    std::vector<std::string> groups;
  };
  const std::vector<Mode> modes = {
      {"normal", {"NoFight/Common", "NoFight/Joystick", "NoFight/AimButton"}},
      {"aiming", {"NoFight/Aim", "NoFight/Joystick", "NoFight/AimButton"}},
      {"fighting", {"Fight"}}};
  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
    SystemSettings settings;
    settings.screenWidth = w;
    settings.screenHeight = h;
    TestEngine engine(VIGIL_ASSETS_DIR, settings);
    ASSERT_TRUE(engine.LoadSceneNow("game"));
    engine.Frame(1.f / 60);
    // Show every group at once: each mode is measured on its own below.
    for (const char* g : {"HUD/NoFight/Aim", "HUD/Fight"}) {
      for (auto& o : engine.objects())
        if (o->Path() == g) o->SetActive(true);
    }
    engine.Frame(1.f / 60);
    // Headless, the layout is made when the interface is hit-tested: the dump of what a tap
    // reaches does that.
    engine.System<UiSystem>().DumpButtons();
    // Thumb-sized: 9 mm on a phone of 400 pixels per inch, in pixels of this screen's height
    // scale (a 1080-high phone of that density).
    const float minSide = 9.f / 25.4f * 400.f * static_cast<float>(h) / 1080.f;
    for (const Mode& m : modes) {
      const std::vector<Selectable*> controls = Controls(engine, m.groups);
      ASSERT_FALSE(controls.empty()) << m.name;
      for (size_t i = 0; i < controls.size(); ++i) {
        const std::string what = std::string(m.name) + " " + controls[i]->name() + " at " +
                                 std::to_string(w) + "x" + std::to_string(h);
        const RectTransform::Rect r = controls[i]->GetComponent<RectTransform>()->screenRect();
        EXPECT_GE(r.x, 0) << what;
        EXPECT_GE(r.y, 0) << what;
        EXPECT_LE(r.x + r.width, static_cast<float>(w)) << what;
        EXPECT_LE(r.y + r.height, static_cast<float>(h)) << what;
        EXPECT_GE(std::min(r.width, r.height), minSide) << what;
        for (size_t j = i + 1; j < controls.size(); ++j) {
          const RectTransform::Rect o = controls[j]->GetComponent<RectTransform>()->screenRect();
          const bool apart = r.x + r.width <= o.x || o.x + o.width <= r.x ||
                             r.y + r.height <= o.y || o.y + o.height <= r.y;
          EXPECT_TRUE(apart) << what << " overlaps " << controls[j]->name();
        }
      }
    }
  }
  Prefs::SetStore(nullptr);
}

}  // namespace
}  // namespace vigil::test
