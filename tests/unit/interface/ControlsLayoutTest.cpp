// The HUD's controls as the player arranges them: fitted so that controls shown together never
// overlap or leave the screen, at any screen size and after resizes; stored with the settings,
// so an arranged layout (and the look sensitivity) survives a restart.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "game/interface/ControlsLayout.h"
#include "game/interface/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

using CL = ControlsLayout;
using Places = std::array<CL::Place, CL::ControlCount>;

// Every pair of controls that show together is apart, and every control is on the canvas.
void ExpectFitted(const Places& places, const std::array<Vec2, CL::ControlCount>& sizes,
                  const Vec2& canvas, const std::string& what) {
  for (int i = 0; i < CL::ControlCount; ++i) {
    const CL::Box a = CL::BoxOf(places[i], sizes[i], canvas);
    const std::string name = what + " " + CL::ControlName(static_cast<CL::Control>(i));
    EXPECT_GE(a.centre.x - a.size.x / 2, -0.01f) << name;
    EXPECT_GE(a.centre.y - a.size.y / 2, -0.01f) << name;
    EXPECT_LE(a.centre.x + a.size.x / 2, canvas.x + 0.01f) << name;
    EXPECT_LE(a.centre.y + a.size.y / 2, canvas.y + 0.01f) << name;
    for (int j = i + 1; j < CL::ControlCount; ++j) {
      if (!CL::KeptApart(static_cast<CL::Control>(i), static_cast<CL::Control>(j))) continue;
      const CL::Box b = CL::BoxOf(places[j], sizes[j], canvas);
      const Vec2 gap = glm::abs(a.centre - b.centre) - (a.size + b.size) * 0.5f;
      EXPECT_TRUE(gap.x >= -0.01f || gap.y >= -0.01f)
          << name << " overlaps " << CL::ControlName(static_cast<CL::Control>(j));
    }
  }
}

TEST(ControlsLayoutFit, ControlsHeapedAnywhereEndApartAndOnScreenAtEverySize) {
  std::array<Vec2, CL::ControlCount> sizes;
  Places defaults;
  for (int i = 0; i < CL::ControlCount; ++i) {
    sizes[i] = Vec2(200 + 20 * (i % 3));
    // Two rows along the bottom corners, apart.
    defaults[i] = {
        Vec2(i % 2, 0),
        Vec2(i % 2 ? -150 - 250 * (i / 4) : 150 + 250 * (i / 4), 150 + 250 * (i / 2 % 2)), 1};
  }
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(0, 1);
  // Canvas units: 16:9, a wide phone, 4:3, and a window squeezed narrow and flat.
  for (Vec2 canvas :
       {Vec2(1920, 1080), Vec2(2400, 1080), Vec2(1440, 1080), Vec2(700, 1080), Vec2(3800, 1080)}) {
    for (int round = 0; round < 12; ++round) {
      Places p;
      for (auto& place : p) {
        // Anywhere, even off the screen, all sizes, often on top of each other.
        const Vec2 at = round < 3 ? Vec2(0.5f) : Vec2(unit(rng), unit(rng)) * 1.4f - Vec2(0.2f);
        place = CL::Reanchored({Vec2(0), at * canvas, 0.5f + 1.5f * unit(rng)}, canvas);
      }
      const int pinned = round % 4 == 0 ? -1 : round % CL::ControlCount;
      CL::Fit(p, sizes, defaults, {}, canvas, pinned, 0.7f, 1.5f);
      ExpectFitted(p, sizes, canvas,
                   std::to_string(int(canvas.x)) + " round " + std::to_string(round));
      if (HasFailure()) return;
    }
  }
}

TEST(ControlsLayoutFit, TheStoredFormReadsBackAndBadOnesAreRefused) {
  Places defaults{};
  Places p = defaults;
  p[0] = {Vec2(1, 0), Vec2(-300.5f, 250), 1.25f};
  p[7] = {Vec2(0, 1), Vec2(400, -120), 0.75f};
  const std::string text = CL::Format(p, defaults);
  EXPECT_EQ(text, "stick 1 0 -300.5 250 1.25;steps 0 1 400 -120 0.75")
      << "only what moved is stored";
  Places back = defaults;
  std::string err;
  ASSERT_TRUE(CL::Parse(text, back, err)) << err;
  EXPECT_EQ(back, p);
  for (const char* bad :
       {"stick 1 0 -300 250", "wheel 1 0 0 0 1", "stick 0.5 0 0 0 1", "stick 1 0 0 0 -1",
        "stick 1 0 nan 0 1", "stick 1 0 0 0 1 7", "stick 1 0 0 0 1;fly x"}) {
    SCOPED_TRACE(bad);
    Places q = defaults;
    EXPECT_FALSE(CL::Parse(bad, q, err));
    EXPECT_EQ(q, defaults) << "nothing of a bad layout is taken";
  }
  EXPECT_FLOAT_EQ(CL::LookDegrees(0.5f), 180);
  EXPECT_FLOAT_EQ(CL::LookDegrees(0), 90);
  EXPECT_FLOAT_EQ(CL::LookDegrees(1), 360);
}

// The game scene on a store that outlives it, at a screen size.
class ArrangedGame {
 public:
  ArrangedGame(PrefStore& store, int w, int h) {
    Prefs::SetStore(&store);
    SystemSettings s;
    s.screenWidth = w;
    s.screenHeight = h;
    engine = std::make_unique<TestEngine>(VIGIL_ASSETS_DIR, s);
    EXPECT_TRUE(engine->LoadSceneNow("game"));
    Frames(2);
  }
  ~ArrangedGame() {
    engine.reset();
    Prefs::SetStore(nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine->Frame(1.f / 60);
      ui().DumpButtons();  // lays the interface out, as a hit test does
    }
  }
  UiSystem& ui() { return engine->System<UiSystem>(); }
  CL& layout() { return *CL::Instance; }
  RectTransform::Rect Rect(const char* path) {
    return engine->Find(path)->GetComponent<RectTransform>()->screenRect();
  }
  std::unique_ptr<TestEngine> engine;
};

TEST(ControlsLayoutGame, AnArrangedLayoutSurvivesARestartAndAResize) {
  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  Prefs::SetInt("CurQuest", 2);
  RectTransform::Rect fly, stick;
  {
    ArrangedGame g(*store, 1280, 720);
    for (int i = 0; i < CL::ControlCount; ++i)
      EXPECT_EQ(g.layout().shownPlaces()[i], g.layout().places()[i])
          << CL::ControlName(static_cast<CL::Control>(i))
          << ": the scene's layout needs no fitting";
    UIManager::Instance->Settings();
    g.Frames(30);  // past the panel's tap guard, as a player's eye is
    std::string err;
    ASSERT_TRUE(g.ui().TapByName("ArrangeButton", err)) << err;
    g.Frames(1);
    ASSERT_TRUE(g.layout().arranging());
    const RectTransform::Rect before = g.Rect("HUD/NoFight/Common/FlyButton");
    // Dragged a third of the screen to the left, then made bigger.
    ASSERT_TRUE(g.ui().DragByName("FlyButton", -0.33f, -0.1f, err)) << err;
    ASSERT_TRUE(g.ui().TapByName("BiggerButton", err)) << err;
    g.Frames(1);
    fly = g.Rect("HUD/NoFight/Common/FlyButton");
    EXPECT_NEAR(fly.x + fly.width / 2, before.x + before.width / 2 - 0.33f * 1280, 2);
    EXPECT_GT(fly.width, before.width * 1.05f);
    // The mirror sends the stick to the right-hand side, and back.
    ASSERT_TRUE(g.ui().TapByName("MirrorButton", err)) << err;
    g.Frames(1);
    EXPECT_GT(g.Rect("HUD/NoFight/Joystick").x, 640);
    ASSERT_TRUE(g.ui().TapByName("MirrorButton", err)) << err;
    g.Frames(1);
    stick = g.Rect("HUD/NoFight/Joystick");
    EXPECT_LT(stick.x, 640);
    fly = g.Rect("HUD/NoFight/Common/FlyButton");
    ASSERT_TRUE(g.ui().TapByName("DoneButton", err)) << err;
    g.Frames(1);
    EXPECT_FALSE(g.layout().arranging());
    EXPECT_FALSE(Prefs::GetString(CL::LayoutKey).empty());
    g.Frames(30);  // the settings panel is back, behind its tap guard
    ASSERT_TRUE(g.ui().SlideByName("LookSlider", 1, err)) << err;
    EXPECT_FLOAT_EQ(g.ui().dragLookDegrees, 360);
  }
  {
    ArrangedGame g(*store, 1280, 720);
    const RectTransform::Rect again = g.Rect("HUD/NoFight/Common/FlyButton");
    EXPECT_NEAR(again.x, fly.x, 0.5f) << "the next run shows the arranged layout";
    EXPECT_NEAR(again.width, fly.width, 0.5f);
    EXPECT_NEAR(g.Rect("HUD/NoFight/Joystick").x, stick.x, 0.5f);
    EXPECT_FLOAT_EQ(g.ui().dragLookDegrees, 360) << "and the stored look sensitivity";
    // Resized to a wide phone, then to a squeezed window: still apart and on screen.
    for (const char* g2 : {"HUD/NoFight/Aim", "HUD/Fight"}) {
      for (auto& o : g.engine->objects())
        if (o->Path() == g2) o->SetActive(true);
    }
    // Walking with aiming, and walking with fighting: each pair of modes a tap leads between.
    const std::vector<std::vector<const char*>> sets = {
        {"HUD/NoFight/Joystick", "HUD/NoFight/Common/FlyButton", "HUD/NoFight/AimButton",
         "HUD/NoFight/Common/FightButton", "HUD/NoFight/PauseButton", "HUD/NoFight/Aim/HookButton"},
        {"HUD/NoFight/Joystick", "HUD/NoFight/Common/FlyButton", "HUD/NoFight/AimButton",
         "HUD/NoFight/Common/FightButton", "HUD/NoFight/PauseButton", "HUD/Fight/StepLeftButton",
         "HUD/Fight/StepRightButton", "HUD/Fight/BlockButton", "HUD/Fight/AttackButton",
         "HUD/Fight/EndFightButton"}};
    for (auto [w, h] : {std::pair{2400, 1080}, std::pair{900, 720}, std::pair{1280, 720}}) {
      g.ui().SetScreenSize(w, h);
      g.Frames(2);
      for (const auto& set : sets) {
        for (size_t a = 0; a < set.size(); ++a) {
          const RectTransform::Rect r = g.Rect(set[a]);
          const std::string what =
              std::string(set[a]) + " at " + std::to_string(w) + "x" + std::to_string(h);
          EXPECT_GE(r.x, -0.5f) << what;
          EXPECT_GE(r.y, -0.5f) << what;
          EXPECT_LE(r.x + r.width, static_cast<float>(w) + 0.5f) << what;
          EXPECT_LE(r.y + r.height, static_cast<float>(h) + 0.5f) << what;
          for (size_t b = a + 1; b < set.size(); ++b) {
            const RectTransform::Rect o = g.Rect(set[b]);
            const bool apart = r.x + r.width <= o.x + 0.5f || o.x + o.width <= r.x + 0.5f ||
                               r.y + r.height <= o.y + 0.5f || o.y + o.height <= r.y + 0.5f;
            EXPECT_TRUE(apart) << what << " overlaps " << set[b];
          }
        }
      }
    }
  }
  {
    // A layout stored by a damaged store or another version: logged, the default shown.
    Prefs::SetStore(store.get());
    Prefs::SetString(CL::LayoutKey, "stick 7 7 7");
    ArrangedGame g(*store, 1280, 720);
    EXPECT_EQ(g.layout().places(), g.layout().shownPlaces());
    EXPECT_LT(g.Rect("HUD/NoFight/Joystick").x, 640) << "the default has the stick on the left";
  }
  Prefs::SetStore(nullptr);
}

}  // namespace
}  // namespace vigil::test
