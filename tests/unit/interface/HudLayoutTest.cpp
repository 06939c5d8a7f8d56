// The game scene's HUD on the two screens a phone build must fit: a 16:9 one at 1280x720 and a
// wide one at 2400x1080. Every control of every mode (normal, aiming, fighting) and of every
// panel (pause, settings, the end panel of each case) lies wholly on the screen, is big enough
// for a thumb and overlaps no other control shown with it, nor a control of a mode that can
// follow its own (seen: Block held as a fight ended became a press of the aim button there).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/interface/TextWindow.h"
#include "game/interface/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/render/GameView.h"
#include "platform/ui/UiSystem.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

// The controls of a mode: the active interactable widgets under the groups shown in it (paths
// under the HUD, or from a root when they start with '/').
std::vector<Selectable*> Controls(Engine& engine, const std::vector<std::string>& groups) {
  std::vector<Selectable*> out;
  for (Selectable* s : engine.FindObjectsOfType<Selectable>()) {
    for (const std::string& g : groups) {
      GameObject* group = engine.Find(g.front() == '/' ? g.substr(1) : "HUD/" + g);
      if (group && s->transform().IsChildOf(group->transform())) out.push_back(s);
    }
  }
  return out;
}

struct Mode {
  std::string name;
  std::vector<std::string> groups;
};

bool Apart(const RectTransform::Rect& r, const RectTransform::Rect& o) {
  return r.x + r.width <= o.x || o.x + o.width <= r.x || r.y + r.height <= o.y ||
         o.y + o.height <= r.y;
}

RectTransform::Rect On(const Selectable* s) {
  return s->GetComponent<RectTransform>()->screenRect();
}

// No control of mode `a` lies where a different control of mode `b` is: a tap meant for one
// of them just before the mode changed never lands on the other.
void CheckSuccessive(Engine& engine, const Mode& a, const Mode& b, int w, int h) {
  for (Selectable* x : Controls(engine, a.groups)) {
    for (Selectable* y : Controls(engine, b.groups)) {
      if (x == y) continue;  // the same control in both modes (the aim and pause buttons)
      EXPECT_TRUE(Apart(On(x), On(y))) << a.name << " " << x->name() << " shares a spot with "
                                       << b.name << " " << y->name() << " at " << w << "x" << h;
    }
  }
}

// Each control of `m` on a w x h screen: inside it, at least `minSide` pixels a side, clear of
// the others.
void CheckControls(Engine& engine, const Mode& m, int w, int h, float minSide) {
  const std::vector<Selectable*> controls = Controls(engine, m.groups);
  ASSERT_FALSE(controls.empty()) << m.name;
  for (size_t i = 0; i < controls.size(); ++i) {
    const std::string what =
        m.name + " " + controls[i]->name() + " at " + std::to_string(w) + "x" + std::to_string(h);
    const RectTransform::Rect r = controls[i]->GetComponent<RectTransform>()->screenRect();
    EXPECT_GE(r.x, 0) << what;
    EXPECT_GE(r.y, 0) << what;
    EXPECT_LE(r.x + r.width, static_cast<float>(w)) << what;
    EXPECT_LE(r.y + r.height, static_cast<float>(h)) << what;
    EXPECT_GE(std::min(r.width, r.height), minSide) << what;
    for (size_t j = i + 1; j < controls.size(); ++j) {
      EXPECT_TRUE(Apart(r, On(controls[j]))) << what << " overlaps " << controls[j]->name();
    }
  }
}

TEST(HudLayout, EveryControlIsOnScreenThumbSizedClearOfTheOthersAndOfThoseOfTheNextMode) {
  const std::vector<Mode> modes = {
      {"normal",
       {"NoFight/Common", "NoFight/Joystick", "NoFight/AimButton", "NoFight/PauseButton"}},
      {"aiming", {"NoFight/Aim", "NoFight/Joystick", "NoFight/AimButton", "NoFight/PauseButton"}},
      {"fighting", {"Fight"}}};
  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  // A window taller than wide draws the game letterboxed in a landscape band: its controls are
  // measured in that band.
  for (auto [screenW, screenH] : {std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{720, 1280}}) {
    SystemSettings settings;
    settings.screenWidth = screenW;
    settings.screenHeight = screenH;
    const GameView view = GameView::Of(screenW, screenH);
    const int w = view.width, h = view.height;
    TestEngine engine(VIGIL_ASSETS_DIR, settings);
    ASSERT_TRUE(engine.LoadSceneNow("game"));
    engine.Frame(1.f / 60);
    // Thumb-sized: 9 mm on a phone of 400 pixels per inch, in pixels of this screen's height
    // scale (a 1080-high phone of that density).
    const float minSide = 9.f / 25.4f * 400.f * static_cast<float>(h) / 1080.f;
    // Headless, the layout is made when the interface is hit-tested: the dump of what a tap
    // reaches does that.
    auto layOut = [&] {
      engine.Frame(1.f / 60);
      engine.System<UiSystem>().DumpButtons();
    };

    // The panels, each opened the way the HUD opens it.
    UIManager* hud = UIManager::Instance;
    ASSERT_NE(hud, nullptr);
    const std::pair<const char*, std::function<void()>> panels[] = {
        {"pause", [&] { hud->Pause(); }},
        {"settings", [&] { hud->Settings(); }},
        {"hero death", [&] { hud->End(); }},
        {"mission death", [&] { hud->OnMissionFailed(EndType::MissionDeath); }},
        {"mission failed", [&] { hud->OnMissionFailed(EndType::MissionFailed); }},
        {"text window", [&] {
           hud->Resume();
           hud->ShowTextWindow(LocalizationManager::TextItems::NewMissionNoticeTitle,
                               LocalizationManager::TextItems::NewMissionsNotice);
         }}};
    for (const auto& [name, open] : panels) {
      open();
      layOut();
      CheckControls(engine, {name, {"/Interface"}}, w, h, minSide);
    }
    engine.Find("Interface/TextWindow")->GetComponent<TextWindow>()->Hide();
    hud->UnPause();

    // Show every group of the HUD at once: each mode is measured on its own.
    for (const char* g : {"HUD/NoFight/Aim", "HUD/Fight"}) {
      for (auto& o : engine.objects())
        if (o->Path() == g) o->SetActive(true);
    }
    layOut();
    for (const Mode& m : modes) CheckControls(engine, m, w, h, minSide);
    // The modes a tap can lead from one to the other: normal and aiming, normal and fighting.
    // (Aiming goes into a fight only by the keyboard's Space, and a fight never ends in aiming.)
    CheckSuccessive(engine, modes[0], modes[1], w, h);
    CheckSuccessive(engine, modes[0], modes[2], w, h);
  }
  Prefs::SetStore(nullptr);
}

}  // namespace
}  // namespace vigil::test
