// Fingers as a phone sends them: SDL finger events pushed into SDL's queue and handled by the
// window's event pump (offscreen), on a HUD with a stick and two held buttons.
#include <gtest/gtest.h>

#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "unit/render/RenderFixture.h"

namespace vigil::test {
namespace {

// Counts what the HUD's bound calls did.
class Hands : public Component {
 public:
  void Hold(int which) { held[which] = true, ++downs[which]; }
  void Let(int which) { held[which] = false, ++ups[which]; }
  void Click(int which) { ++clicks[which]; }
  static void Reflect(ClassBuilder& b) {
    b.Method("Hold", &Hands::Hold).Method("Let", &Hands::Let).Method("Click", &Hands::Click);
  }
  bool held[3] = {};
  int downs[3] = {}, ups[3] = {}, clicks[3] = {};
};

std::string HeldButton(const char* name, int which, int x, int y) {
  const std::string w = std::to_string(which);
  auto call = [&](const char* op) {
    return std::string(R"([{"target": "Hero", "component": "Hands", "call": ")") + op +
           R"(", "arg": )" + w + "}]";
  };
  return std::string(R"({"name": ")") + name +
         R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
       "anchoredPosition": [)" +
         std::to_string(x) + ", " + std::to_string(y) +
         R"(], "sizeDelta": [50, 50]}, {"type": "Image"},
       {"type": "Button", "onPointerDown": )" +
         call("Hold") + R"(, "onPointerUp": )" + call("Let") + R"(, "onClick": )" + call("Click") +
         "}]}";
}

// 320x180, one canvas unit a pixel: the stick around (60, 90) with radius 50, Attack around
// (280, 40), Block around (210, 40), Step around (280, 110); the rest is free screen.
std::string Hud() {
  return R"({"objects": [{"name": "Hero", "components": [{"type": "Hands"}]},
  {"name": "HUD", "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [320, 180]}],
   "children": [
    {"name": "Stick", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
       "anchoredPosition": [60, 0], "sizeDelta": [100, 100]}, {"type": "Image"},
       {"type": "Joystick", "deadZone": 0.1}]}, )" +
         HeldButton("Attack", 0, 280, 40) + ", " + HeldButton("Block", 1, 210, 40) + ", " +
         HeldButton("Step", 2, 280, 110) + "]}]}";
}

class TouchTest : public RenderFixture {
 protected:
  void SetUp() override {
    TypeRegistry::Register<Hands>("Hands");
    Open(320, 180);
    Load(Hud());
    hands = engine->Find("Hero")->GetComponent<Hands>();
    Frame();
  }
  // A finger event at (x, y) pixels from the bottom-left, as SDL carries it: 0..1 of the window.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / 320.f;
    e.tfinger.y = 1 - y / 180.f;
    SDL_PushEvent(&e);
  }
  void Down(SDL_FingerID id, float x, float y) { Finger(SDL_FINGERDOWN, id, x, y); }
  void Move(SDL_FingerID id, float x, float y) { Finger(SDL_FINGERMOTION, id, x, y); }
  void Up(SDL_FingerID id, float x, float y) { Finger(SDL_FINGERUP, id, x, y); }
  void Pump() { window->PumpEvents(); }
  Vec2 Axes() { return {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")}; }
  bool Pressed(const char* name) {
    return engine->Find(name)->GetComponent<Selectable>()->isPressed();
  }

  Hands* hands = nullptr;
};

TEST_F(TouchTest, AFingerLiftedOutsideItsControlLetsGoWithoutAClick) {
  Down(1, 280, 40);  // on Attack
  Pump();
  EXPECT_TRUE(hands->held[0]);
  Move(1, 160, 150);  // off it, over free screen
  Up(1, 160, 150);
  Pump();
  EXPECT_FALSE(hands->held[0]) << "a held control lets go wherever the finger lifts";
  EXPECT_EQ(hands->clicks[0], 0);
  // The stick: dragged far to the right (full deflection) and lifted out there.
  Down(2, 60, 90);
  Move(2, 250, 90);
  Pump();
  EXPECT_NEAR(Axes().x, 1, 1e-3);
  Up(2, 250, 90);
  Pump();
  EXPECT_EQ(Axes(), Vec2(0));
  EXPECT_EQ(ui().DumpPointers()["count"], 0);
}

TEST_F(TouchTest, TwoFingersOnOneControlHoldItOnce) {
  Down(1, 270, 40);
  Down(2, 290, 45);
  Pump();
  EXPECT_EQ(hands->downs[0], 1);
  Up(1, 270, 40);
  Pump();
  EXPECT_TRUE(hands->held[0]) << "the other finger still holds Attack";
  EXPECT_EQ(hands->clicks[0], 0);
  Up(2, 290, 45);
  Pump();
  EXPECT_FALSE(hands->held[0]);
  EXPECT_EQ(hands->ups[0], 1);
  EXPECT_EQ(hands->clicks[0], 1) << "lifted over it: one click for the one control";

  // The stick keeps its first finger: a second one on it neither steers nor lets it go.
  Down(3, 60, 90);
  Move(3, 60, 140);
  Down(4, 40, 90);
  Move(4, 10, 90);
  Pump();
  EXPECT_NEAR(Axes().y, 1, 1e-3);
  EXPECT_NEAR(Axes().x, 0, 1e-3);
  Up(4, 10, 90);
  Pump();
  EXPECT_NEAR(Axes().y, 1, 1e-3);
  Up(3, 60, 140);
  Pump();
  EXPECT_EQ(Axes(), Vec2(0));
}

TEST_F(TouchTest, AFingerSlidingFromTheStickOntoAButtonStaysTheSticks) {
  Down(1, 60, 90);
  Move(1, 100, 90);
  Move(1, 210, 40);  // over Block
  Pump();
  EXPECT_FALSE(Pressed("Block"));
  EXPECT_GT(Axes().x, 0.5f) << "still steering, clamped at the rim";
  Up(1, 210, 40);
  Pump();
  EXPECT_EQ(hands->downs[1] + hands->clicks[1], 0) << "Block never heard of it";
  EXPECT_EQ(Axes(), Vec2(0));
}

TEST_F(TouchTest, ATouchTheSystemCancelsLetsEveryControlGo) {
  // SDL reports a cancelled touch as a finger up where it last was, with no motion before it.
  Down(1, 60, 90);
  Move(1, 60, 40);
  Down(2, 210, 40);
  Down(3, 160, 150);  // a look drag
  Pump();
  EXPECT_NEAR(Axes().y, -1, 1e-3);
  EXPECT_TRUE(hands->held[1]);
  Up(1, 60, 40);
  Up(2, 210, 40);
  Up(3, 160, 150);
  Pump();
  EXPECT_EQ(Axes(), Vec2(0));
  EXPECT_FALSE(hands->held[1]);
  EXPECT_EQ(ui().DumpPointers()["count"], 0);

  // Going to the background cancels the touches first; their late ups change nothing.
  Down(4, 210, 40);
  Pump();
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&bg);
  Pump();
  EXPECT_FALSE(hands->held[1]);
  const int clicks = hands->clicks[1];
  Up(4, 210, 40);
  Move(4, 215, 40);
  Pump();
  EXPECT_EQ(hands->clicks[1], clicks) << "no click from a touch the system took back";
  bg.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&bg);
  Pump();
}

TEST_F(TouchTest, FiveFingersAtOnceEachDriveTheirControl) {
  Input::BeginFrame();
  // Large SDL finger ids, as some touch screens number them.
  Down(101, 60, 90);
  Move(101, 110, 90);
  Down(9000000001, 160, 150);
  Move(9000000001, 170, 150);
  Down(7, 280, 40);
  Down(8, 210, 40);
  Down(9, 280, 110);  // the fifth
  Pump();
  EXPECT_NEAR(Axes().x, 1, 1e-3);
  EXPECT_GT(Input::LookDelta().x, 0);
  EXPECT_TRUE(hands->held[0] && hands->held[1] && hands->held[2]);
  EXPECT_EQ(ui().DumpPointers()["count"], 5);
  Up(8, 210, 40);  // lifting one in the middle disturbs none of the others
  Pump();
  EXPECT_TRUE(hands->held[0] && hands->held[2]);
  EXPECT_FALSE(hands->held[1]);
  EXPECT_NEAR(Axes().x, 1, 1e-3);
  for (SDL_FingerID id :
       {SDL_FingerID(101), SDL_FingerID(9000000001), SDL_FingerID(7), SDL_FingerID(9)})
    Up(id, 0, 0);
  Pump();
  EXPECT_EQ(ui().DumpPointers()["count"], 0);

  // Beyond ten at once the extra fingers are ignored until one lifts.
  for (int i = 0; i < Window::kMaxFingers; ++i) Down(200 + i, 160, 150);
  Down(300, 280, 40);
  Pump();
  EXPECT_FALSE(hands->held[0]);
  Up(200, 160, 150);
  Up(300, 280, 40);  // never down: nothing
  Down(301, 280, 40);
  Pump();
  EXPECT_TRUE(hands->held[0]);
}

}  // namespace
}  // namespace vigil::test
