/*
 * Calls the UI system's pointer methods directly and checks which control heard them and what it
 * did. Scenes are loaded from JSON on a 320x180 canvas shown at 320x180 pixels, with y counted
 * upwards from the bottom, so positions can be worked out by hand. PointerDown decides which
 * control owns a pointer, and later moves and the lift go to that owner wherever they happen.
 * Results are read from Recorder components, from the controls themselves or from the global Input
 * state, which is reset around each pointer test. The last two tests cover rich text parsing and
 * text layout and need no scene.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/render/GameView.h"
#include "platform/ui/UiSystem.h"
#include "unit/ui/UiFixture.h"

namespace vigil::test {
namespace {

// Records what the interface told it.
class Recorder : public Component {
 public:
  // Heard directly as a component beside the Button on the same widget, whereas the methods below
  // are reached by name through calls bound in the scene.
  void OnPointerDown(const PointerEventData& e) override { downs.push_back(e.pointerId); }
  // Writes the argument into the record, so one comparison covers the call, its argument and its
  // order.
  void SetFly(bool on) { calls.push_back(on ? "SetFly(true)" : "SetFly(false)"); }
  // The value is kept apart from the record because a float has to be compared with a tolerance.
  void SetVolume(float v) {
    calls.push_back("SetVolume");
    volume = v;
  }
  void Ping() { calls.push_back("Ping"); }
  // These strings are what "call" in a scene is looked up by. A scene that binds a name not
  // registered here fails to load.
  static void Reflect(ClassBuilder& b) {
    b.Method("SetFly", &Recorder::SetFly)
        .Method("SetVolume", &Recorder::SetVolume)
        .Method("Ping", &Recorder::Ping);
  }
  std::vector<int> downs;
  std::vector<std::string> calls;
  // Starts at -1 so that a call that never came cannot pass for a slider value.
  float volume = -1;
};

class PointerTest : public ::testing::Test {
 protected:
  // The type is registered before any scene is loaded, since the JSON names it. Input is global
  // and may still hold what an earlier test left.
  void SetUp() override {
    TypeRegistry::Register<Recorder>("Recorder");
    Input::Reset();
    engine = std::make_unique<Engine>();
    ui = &engine->AddSystem<UiSystem>(*engine, 320, 180);
  }
  // The engine goes first, so whatever its controls last wrote to Input is cleared after them and
  // cannot reach the next test.
  void TearDown() override {
    engine.reset();
    Input::Reset();
  }
  bool Load(const std::string& json) { return engine->LoadSceneFromJson(json, "ui-test"); }
  Recorder* Rec(const char* name) { return engine->Find(name)->GetComponent<Recorder>(); }
  // Down and up at one point with no frame between them, which makes a whole click if a control
  // there accepts it.
  void Tap(const Vec2& p, int id = 0) {
    ui->PointerDown(id, p);
    ui->PointerUp(id, p);
  }

  std::unique_ptr<Engine> engine;
  // Borrowed from the engine, so it dangles once the engine is reset.
  UiSystem* ui = nullptr;
};

// Two 100x100 buttons overlapping in the middle; "Top" is the later sibling (drawn above).
std::string TwoButtons(const std::string& topExtra = "") {
  // Offsets count from the screen's centre at x = 160. Bottom spans x 80 to 180 and Top 140 to
  // 240, so they share 140 to 180, and both cover y 40 to 140. The tests rely on this: x = 160
  // hits both, 95 only Bottom and 200 only Top. The extra components go on Top alone.
  return CanvasScene(
      Widget("Bottom", R"("anchoredPosition": [-30, 0], "sizeDelta": [100, 100])",
             R"(, {"type": "Image"}, {"type": "Button"}, {"type": "Recorder"})") +
      ", " +
      Widget("Top", R"("anchoredPosition": [30, 0], "sizeDelta": [100, 100])",
             R"(, {"type": "Image"}, {"type": "Button"}, {"type": "Recorder"})" + topExtra));
}

TEST_F(PointerTest, TheTopmostOfTwoOverlappingButtonsGetsThePointer) {
  struct Case {
    const char* topExtra;
    const char* expect;  // who hears pointer down in the overlap
  };
  // The two group settings differ in what happens beneath: a group that is not interactable still
  // stops the pointer, so nobody hears it, while one that does not block raycasts lets it through
  // to Bottom.
  for (const Case& c :
       {Case{"", "Top"}, Case{R"(, {"type": "CanvasGroup", "interactable": false})", "none"},
        Case{R"(, {"type": "CanvasGroup", "blocksRaycasts": false})", "Bottom"}}) {
    SCOPED_TRACE(c.topExtra);
    // Each load brings in new Recorders, so the counts start from zero in every case.
    ASSERT_TRUE(Load(TwoButtons(c.topExtra)));
    Tap(Vec2(160, 90));  // the overlap
    EXPECT_EQ(Rec("Top")->downs.size(), std::string(c.expect) == "Top" ? 1u : 0u);
    EXPECT_EQ(Rec("Bottom")->downs.size(), std::string(c.expect) == "Bottom" ? 1u : 0u);
    // Shows that Bottom can be pressed in every case, so its silence in the overlap is due to Top.
    // Its count becomes 2 only where the overlap tap reached it as well.
    Tap(Vec2(95, 90));  // only the bottom one
    EXPECT_EQ(Rec("Bottom")->downs.size(), std::string(c.expect) == "Bottom" ? 2u : 1u);
  }
}

TEST_F(PointerTest, AnOverlayTakesNoTapInItsFirstMomentsAndSwallowsIt) {
  // Seen: an advert came up as the player tapped, and the tap landed on it as a click. The top
  // button stands for an overlay with a 0.3 s guard, shown over the bottom one.
  ASSERT_TRUE(Load(TwoButtons(R"(, {"type": "CanvasGroup", "tapGuard": 0.3})")));
  GameObject* top = engine->Find("Top");
  // Hiding it, running a frame and showing it again makes the guard start at a known moment.
  top->SetActive(false);
  engine->Frame(1);
  top->SetActive(true);
  const Vec2 overlap(160, 90);
  std::string err;
  // The waits add up to 0, 0.1, 0.2 and 0.29 s, all inside the 0.3 s guard. They are split up
  // because a single frame of 0.29 s would count as only 0.1 s.
  for (float wait : {0.f, 0.1f, 0.1f, 0.09f}) {  // real time; a frame counts at most 0.1 s
    engine->Frame(wait);
    Tap(overlap);
    // Tapping by name goes through the same guard, so a script is refused just as a finger is.
    EXPECT_FALSE(ui->TapByName("Top", err));
  }
  EXPECT_EQ(err, "widget 'Top' takes no tap yet: its overlay has only just appeared");
  EXPECT_TRUE(Rec("Top")->downs.empty());
  EXPECT_TRUE(Rec("Bottom")->downs.empty()) << "the tap does not fall through to what is beneath";
  engine->Frame(0.02f);  // 0.31 s after it appeared
  Tap(overlap);
  EXPECT_EQ(Rec("Top")->downs.size(), 1u);
  // Shown again, it guards again.
  top->SetActive(false);
  // No frame runs in between: becoming active is itself what restarts the guard.
  top->SetActive(true);
  Tap(overlap);
  EXPECT_EQ(Rec("Top")->downs.size(), 1u);
}

TEST_F(PointerTest, AClickNeedsThePointerToLiftOverTheButton) {
  ASSERT_TRUE(Load(TwoButtons()));
  auto* top = engine->Find("Top")->GetComponent<Button>();
  int clicks = 0;
  // Derives from Object because Subscribe is given an object and one of its methods.
  struct Counter : Object {
    int* n;
    void Hit() { ++*n; }
  } counter;
  counter.n = &clicks;
  top->onClick.Subscribe(&counter, &Counter::Hit);
  Tap(Vec2(200, 90));
  EXPECT_EQ(clicks, 1);
  ui->PointerDown(0, Vec2(200, 90));
  EXPECT_TRUE(top->isPressed());
  // (300, 170) lies on neither button. No move is sent before it, so the position of the lift
  // alone decides that there is no click.
  ui->PointerUp(0, Vec2(300, 170));  // dragged off before lifting
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(top->isPressed());
}

// FlyButton is centred at (160, 130) and covers x 110 to 210 and y 100 to 160; Volume is centred
// at (160, 30) and covers x 60 to 260. A target may be a plain name or a "ref" object, and both
// forms appear here. The load error test finds and replaces exact pieces of this text, so a change
// of spacing or wording here must be made there too.
const char* kBound = R"({"objects": [
  {"name": "Hero", "components": [{"type": "Recorder"}]},
  {"name": "HUD", "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [320, 180]}],
   "children": [
    {"name": "FlyButton", "components": [{"type": "RectTransform", "anchoredPosition": [0, 40], "sizeDelta": [100, 60]},
      {"type": "Image"},
      {"type": "Button",
       "onClick": [{"target": {"ref": "Hero"}, "component": "Recorder", "call": "SetFly", "arg": true}],
       "onPointerDown": [{"target": "Hero", "component": "Recorder", "call": "Ping"}]}]},
    {"name": "Volume", "components": [{"type": "RectTransform", "anchoredPosition": [0, -60], "sizeDelta": [200, 20]},
      {"type": "Image"},
      {"type": "Slider", "onValueChanged": [{"target": "Hero", "component": "Recorder", "call": "SetVolume"}]}]}]}]})";

TEST_F(PointerTest, SceneBoundCallsRunTheirOperationWithTheirArgument) {
  ASSERT_TRUE(Load(kBound));
  Recorder* hero = Rec("Hero");
  // The click call must still be missing at this point; it runs only with the lift below.
  ui->PointerDown(0, Vec2(160, 130));
  EXPECT_EQ(hero->calls, std::vector<std::string>{"Ping"}) << "pointer down runs at once";
  ui->PointerUp(0, Vec2(160, 130));
  EXPECT_EQ(hero->calls, (std::vector<std::string>{"Ping", "SetFly(true)"}));

  // A slider's bound call without a constant gets the value: a press at 3/4 of its width.
  ui->PointerDown(1, Vec2(60 + 150, 30));
  ui->PointerUp(1, Vec2(60 + 150, 30));
  EXPECT_EQ(hero->calls.back(), "SetVolume");
  // The slider's left edge is at x = 60 and it is 200 wide, so a press at 210 gives (210 - 60) /
  // 200 = 0.75. The press alone sets the value, as no move was sent.
  EXPECT_NEAR(hero->volume, 0.75f, 1e-4);
}

TEST_F(PointerTest, AHeldButtonLetsGoWhereverThePointerIsLifted) {
  // A block button: held down guards, lifted (on it or off it) lets go; only a lift on it clicks.
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Hero", "components": [{"type": "Recorder"}]},
    {"name": "HUD", "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [320, 180]}],
     "children": [
      {"name": "Block", "components": [{"type": "RectTransform", "sizeDelta": [100, 60]}, {"type": "Image"},
        {"type": "Button",
         "onPointerDown": [{"target": "Hero", "component": "Recorder", "call": "SetFly", "arg": true}],
         "onPointerUp": [{"target": "Hero", "component": "Recorder", "call": "SetFly", "arg": false}],
         "onClick": [{"target": "Hero", "component": "Recorder", "call": "Ping"}]}]}]}]})"));
  Recorder* hero = Rec("Hero");
  ui->PointerDown(0, Vec2(160, 90));
  // Far outside the button, which covers x 110 to 210 and y 60 to 120. The let-go call runs and
  // the click does not.
  ui->PointerUp(0, Vec2(10, 10));  // slid off first
  EXPECT_EQ(hero->calls, (std::vector<std::string>{"SetFly(true)", "SetFly(false)"}));
  hero->calls.clear();
  Tap(Vec2(160, 90));
  // The order is part of the check: a control lets go before its click runs.
  EXPECT_EQ(hero->calls, (std::vector<std::string>{"SetFly(true)", "SetFly(false)", "Ping"}));
  hero->calls.clear();
  Tap(Vec2(10, 10));  // a pointer that never pressed it
  // The let-go call belongs to the pointer that pressed the button, so a lift elsewhere by another
  // press does not trigger it.
  EXPECT_TRUE(hero->calls.empty());
}

TEST_F(PointerTest, APressBelongsToItsControlWhenTheModeChangesUnderTheFinger) {
  // Seen: Block held as a fight ended turned aim mode on, the aim button taking Block's spot.
  // The press stays Block's until it lifts: the aim button hears nothing of it, and Block lets
  // go as it hides (the fighter stops guarding), not at some later lift.
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Hero", "components": [{"type": "Recorder"}]},
    {"name": "HUD", "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [320, 180]}],
     "children": [
      {"name": "Fight", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]}],
       "children": [
        {"name": "Block", "components": [{"type": "RectTransform", "sizeDelta": [100, 60]}, {"type": "Image"},
          {"type": "Button",
           "onPointerDown": [{"target": "Hero", "component": "Recorder", "call": "SetFly", "arg": true}],
           "onPointerUp": [{"target": "Hero", "component": "Recorder", "call": "SetFly", "arg": false}]}]}]},
      {"name": "NoFight", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]}],
       "children": [
        {"name": "Aim", "components": [{"type": "RectTransform", "sizeDelta": [100, 60]}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "Hero", "component": "Recorder", "call": "Ping"}]},
          {"type": "Recorder"}]}]}]}]})"));
  // Block and Aim have the same size and place, so every position used below would hit Aim if the
  // pointer were routed anew. Only ownership of the press keeps Aim out of it.
  Recorder* hero = Rec("Hero");
  ui->PointerDown(PointerEventData::kMouse, Vec2(160, 90));
  EXPECT_EQ(hero->calls, (std::vector<std::string>{"SetFly(true)"}));
  // Hiding the parent is enough to release Block: the let-go call is expected before any lift
  // arrives.
  engine->Find("HUD/Fight")->SetActive(false);  // the fight ends under the held press
  engine->Find("HUD")->transform().Find("NoFight")->gameObject().SetActive(true);
  EXPECT_EQ(hero->calls, (std::vector<std::string>{"SetFly(true)", "SetFly(false)"}));
  ui->PointerMove(PointerEventData::kMouse, Vec2(165, 92));
  ui->PointerUp(PointerEventData::kMouse, Vec2(165, 92));
  EXPECT_TRUE(Rec("HUD/NoFight/Aim")->downs.empty());
  // Still two calls: Block has already let go, so the lift must not release it a second time or
  // click Aim.
  EXPECT_EQ(hero->calls, (std::vector<std::string>{"SetFly(true)", "SetFly(false)"}));
  Tap(Vec2(160, 90));  // a new press is the aim button's
  EXPECT_EQ(Rec("HUD/NoFight/Aim")->downs.size(), 1u);
  EXPECT_EQ(hero->calls.back(), "Ping");
}

TEST_F(PointerTest, ABoundCallToAnUnknownOperationIsALoadError) {
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  // Each row spoils one part of FlyButton's onClick, which is why every message must also name
  // Button.onClick. The last two rows show that a constant argument is checked against number
  // ranges while loading, even though SetFly takes a bool.
  for (const Case& c :
       {Case{"\"call\": \"SetFly\"", "\"call\": \"SetFlying\"", "no operation named 'SetFlying'"},
        Case{"\"component\": \"Recorder\", \"call\": \"SetFly\"",
             "\"component\": \"Nope\", \"call\": \"SetFly\"", "unknown component type 'Nope'"},
        Case{"{\"ref\": \"Hero\"}", "{\"ref\": \"Nobody\"}", "Nobody"},
        Case{", \"arg\": true", "", "needs an 'arg'"},
        Case{"\"arg\": true", "\"arg\": -1e300", "number out of range for a float"},
        Case{"\"arg\": true", "\"arg\": 3000000000",
             "number out of range -2147483648..2147483647"}}) {
    SCOPED_TRACE(c.message);
    std::string scene = kBound;
    // Replaces the first match only, which lies in onClick for every row. If the text were not
    // found, find would return npos and replace would throw.
    scene.replace(scene.find(c.from), std::string(c.from).size(), c.to);
    // Cleared for each row, so that a message from the row before cannot satisfy the checks.
    Log::ClearRing();
    EXPECT_FALSE(Load(scene));
    EXPECT_TRUE(Log::Contains(c.message));
    EXPECT_TRUE(Log::Contains("Button.onClick")) << Log::Recent(1).back();
  }
}

TEST_F(PointerTest, ScriptHooksTapPressAndReleaseByName) {
  ASSERT_TRUE(Load(kBound));
  Recorder* hero = Rec("Hero");
  std::string err;
  // A tap by name makes the same calls in the same order as a finger would: the press call, then
  // the click.
  EXPECT_TRUE(ui->TapByName("FlyButton", err)) << err;
  EXPECT_EQ(hero->calls, (std::vector<std::string>{"Ping", "SetFly(true)"}));
  EXPECT_TRUE(ui->PressByName("FlyButton", err));
  EXPECT_TRUE(engine->Find("FlyButton")->GetComponent<Button>()->isPressed());
  EXPECT_TRUE(ui->ReleaseByName("FlyButton", err));
  // Two calls came from the tap, then one Ping from the press and one SetFly from the release,
  // which counts as a click.
  EXPECT_EQ(hero->calls.size(), 4u);
  // Nothing holds the button any more, so a second release is reported as an error and makes no
  // call.
  EXPECT_FALSE(ui->ReleaseByName("FlyButton", err));
  EXPECT_NE(err.find("not pressed"), std::string::npos);

  engine->Find("FlyButton")->SetActive(false);
  EXPECT_FALSE(ui->TapByName("FlyButton", err)) << "an inactive widget cannot be tapped";
  EXPECT_NE(err.find("no active interactable widget named 'FlyButton'"), std::string::npos);
  EXPECT_FALSE(ui->TapByName("Hero", err)) << "not a widget";
}

TEST_F(PointerTest, DumpsListActivePanelsAndLabelTexts) {
  ASSERT_TRUE(
      Load(CanvasScene(Widget("PausePanel", R"("sizeDelta": [10, 10])", R"(, {"type": "Panel"})",
                              Widget("Title", R"("sizeDelta": [10, 10])",
                                     R"(, {"type": "Text", "text": "Пауза"})")) +
                       ", " +
                       Widget("GamePanel", R"("sizeDelta": [10, 10])", R"(, {"type": "Panel"})",
                              Widget("Money", R"("sizeDelta": [10, 10])",
                                     R"(, {"type": "Text", "text": "$50"})")))));
  // Hiding the panel takes its children out as well: Title's text is missing from the dump though
  // Title itself was not switched off.
  engine->Find("PausePanel")->SetActive(false);
  EXPECT_EQ(ui->DumpActivePanels(), Json::parse(R"(["HUD", "GamePanel"])"));
  EXPECT_EQ(ui->DumpTexts(), Json::parse(R"({"Money": "$50"})"));
}

// A 100x100 joystick at the left of the screen (centre at 60, 90); radius 50 units.
const char* kJoystick = R"({"objects": [
  {"name": "HUD", "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [320, 180]}],
   "children": [
    {"name": "Stick", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
       "anchoredPosition": [60, 0], "sizeDelta": [100, 100]}, {"type": "Image"},
       {"type": "Joystick", "deadZone": 0.1, "handle": {"ref": "HUD/Stick/Knob"}}],
     "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [30, 30]}, {"type": "Image"}]}]},
    {"name": "Fire", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
       "anchoredPosition": [-40, 40], "sizeDelta": [60, 60]}, {"type": "Image"}, {"type": "Button"}]}]}]})";

TEST_F(PointerTest, ADragOnTheJoystickGivesTheAxes) {
  ASSERT_TRUE(Load(kJoystick));
  struct Case {
    Vec2 offset;  // from the stick's centre, pixels (= canvas units here)
    Vec2 axes;
  };
  // Deflection is rescaled to start from 0 at the edge of the dead zone and reach 1 at the rim. 25
  // of 50 units is 0.5, which becomes 0.4 / 0.9, or about 0.444.
  const float half = (0.5f - 0.1f) / 0.9f;  // half deflection after the dead zone
  // The offset (3, -3) is 4.24 long, 0.085 of the radius, and so falls inside the dead zone of
  // 0.1. (-200, 0) is clamped at the rim. (30, 40) is exactly 50 long, so it gives full deflection
  // along its own direction, (0.6, 0.8).
  for (const Case& c :
       {Case{{50, 0}, {1, 0}}, Case{{0, 25}, {0, half}}, Case{{-200, 0}, {-1, 0}},
        Case{{3, -3}, {0, 0}}, Case{{0, -50}, {0, -1}}, Case{{30, 40}, {0.6f, 0.8f}}}) {
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
    ui->PointerDown(3, Vec2(60, 90));
    ui->PointerMove(3, Vec2(60, 90) + c.offset);
    auto* stick = engine->Find("Stick")->GetComponent<Joystick>();
    EXPECT_NEAR(stick->axes().x, c.axes.x, 1e-3);
    EXPECT_NEAR(stick->axes().y, c.axes.y, 1e-3);
    // The stick's own axes and the global ones are both checked, since game code may read either.
    // A lift must bring the global ones back to exactly 0.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.axes.x, 1e-3);
    EXPECT_NEAR(Input::GetAxis("Vertical"), c.axes.y, 1e-3);
    ui->PointerUp(3, Vec2(60, 90) + c.offset);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
  }
}

TEST_F(PointerTest, SeveralFingersAtOnceDriveStickLookAndButtons) {
  ASSERT_TRUE(Load(kJoystick));
  auto* fire = engine->Find("Fire")->GetComponent<Button>();
  // Starts a fresh frame so that LookDelta holds only the moves made below.
  Input::BeginFrame();
  ui->PointerDown(0, Vec2(60, 90));    // stick
  ui->PointerDown(1, Vec2(200, 120));  // free screen: look
  // The stick covers x 10 to 110 and Fire covers x 250 to 310, so x = 200 is on neither and the
  // press becomes a look drag.
  ui->PointerDown(2, Vec2(280, 40));   // fire button
  ui->PointerMove(0, Vec2(110, 90));
  ui->PointerMove(1, Vec2(210, 125));
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1, 1e-3);
  EXPECT_TRUE(fire->isPressed());
  Vec2 look = Input::LookDelta();
  const float perPixel = 100.f / 180.f;  // the 180-pixel short side turns 100 degrees
  // The finger moved by (10, 5) pixels at 100 / 180 degrees a pixel, which gives about 5.56 and
  // 2.78 degrees.
  EXPECT_NEAR(look.x, 10 * perPixel, 1e-3);
  EXPECT_NEAR(look.y, 5 * perPixel, 1e-3);
  ui->PointerUp(2, Vec2(280, 40));
  EXPECT_FALSE(fire->isPressed());
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1, 1e-3) << "the stick is still held";
  // Pointers 0 and 1 are still down here. Cancelling has to centre the stick with no lift being
  // sent.
  ui->CancelAllPointers();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
}

TEST_F(PointerTest, DragLookTurnsTheSameForTheSameShareOfTheShortSide) {
  // A canvas without widgets, so every press lands on free screen and becomes a look drag.
  ASSERT_TRUE(Load(CanvasScene("")));
  struct Case {
    int w, h;
  };
  for (const Case& c : {Case{1280, 720}, Case{2400, 1080}, Case{720, 1280}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ui->SetScreenSize(c.w, c.h);
    const float fw = static_cast<float>(c.w), fh = static_cast<float>(c.h);
    // A tall screen's game is the landscape band across its middle: its short side counts.
    const GameView view = GameView::Of(c.w, c.h);
    // Both drags below are measured against this length: moving by all of it turns 100 degrees.
    const float side = static_cast<float>(std::min(view.width, view.height));
    // Left to right over the short side's length, in finger-sized steps: 100 degrees on a 16:9
    // screen and a 20:9 one alike (a finger travels as far on both).
    Input::BeginFrame();
    ui->PointerDown(0, Vec2(0, fh / 2));
    // Each step is a twentieth of the side and adds 5 degrees. The steps add up within one frame,
    // and the lift at the last position adds nothing.
    for (int i = 1; i <= 20; ++i) ui->PointerMove(0, Vec2(side * static_cast<float>(i) / 20, fh / 2));
    ui->PointerUp(0, Vec2(side, fh / 2));
    EXPECT_NEAR(Input::LookDelta().x, 100, 1e-2f);
    EXPECT_NEAR(Input::LookDelta().y, 0, 1e-4f);
    // A drag upwards over a sixth of the short side tilts by the same measure (17 degrees), not
    // from behind the hero to overhead.
    Input::BeginFrame();
    ui->PointerDown(0, Vec2(fw / 2, fh / 2));
    // Upwards is positive. A sixth of the side in a single move gives 100 / 6, about 16.67
    // degrees, so the size of the steps does not matter.
    ui->PointerMove(0, Vec2(fw / 2, fh / 2 + side / 6));
    ui->PointerUp(0, Vec2(fw / 2, fh / 2 + side / 6));
    EXPECT_NEAR(Input::LookDelta().y, 100.f / 6, 1e-3f);
  }
}

TEST(RichText, TagsColourTheirCharacters) {
  struct Case {
    const char* text;
    const char* plain;
    Color second;  // colour of the second character
  };
  const Color white = Color::White();
  // A tag with an unknown name or an unknown colour stays in the text as it is, so the second
  // character there is the '<' itself, in the base colour. The bold tag is known and is dropped
  // without a change of colour. The Cyrillic row shows that characters are counted and not bytes.
  for (const Case& c :
       {Case{"a<color=red>b</color>c", "abc", Color(1, 0, 0)},
        Case{"a<color=#00FF00>ж</color>", "aж", Color(0, 1, 0)},
        Case{"a<colour=red>b", "a<colour=red>b", white}, Case{"<b>a</b>b", "ab", white},
        Case{"a<color=nosuch>b", "a<color=nosuch>b", white}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RichText::Plain(c.text), c.plain);
    auto chars = RichText::Parse(c.text, white);
    ASSERT_GE(chars.size(), 2u);
    EXPECT_EQ(chars[1].color, c.second);
  }
  // Closing a colour goes back to the one around it: c, after the blue part, is red again, and d
  // has the base colour.
  auto nested = RichText::Parse("<color=red>a<color=blue>b</color>c</color>d", white);
  ASSERT_EQ(nested.size(), 4u);
  EXPECT_EQ(nested[2].color, Color(1, 0, 0));
  EXPECT_EQ(nested[3].color, white);
}

TEST(TextLayout, WrapsAtWordsAndAligns) {
  auto chars = RichText::Parse("aa bb cc\ndd", Color::White());
  TextLayout::Params p;
  p.width = 55;  // 10 pixels a character: "aa bb" fits, "aa bb cc" does not
  p.height = 100;
  p.lineHeight = 20;
  p.hAlign = 2;
  int lines = 0;
  // The width function stands in for a font with 10 pixels for every character, so line breaks can
  // be worked out by hand.
  auto placed = TextLayout::Place(
      chars, [](char32_t) { return 10.f; }, p, &lines);
  // The lines are "aa bb", "cc" and "dd": one break comes from the width, the other from the
  // newline.
  EXPECT_EQ(lines, 3);
  ASSERT_FALSE(placed.empty());
  EXPECT_FLOAT_EQ(placed.front().pen.x, 5);  // "aa bb" (50 wide) right-aligned in 55
  // Placed entries refer back to their source character by index, so the first c is found through
  // chars and not by its position in placed.
  auto cc = std::find_if(placed.begin(), placed.end(),
                         [&](auto& x) { return chars[x.index].code == 'c'; });
  // The second line starts one line height down, as y grows downwards here. "cc" is 20 wide, so
  // right-aligned in 55 it starts at 35.
  EXPECT_FLOAT_EQ(cc->pen.y, 20);
  EXPECT_FLOAT_EQ(cc->pen.x, 35);
}

}  // namespace
}  // namespace vigil::test
