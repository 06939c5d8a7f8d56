/*
 * Draws small interface scenes and checks them by their pixels and by the rectangles widgets
 * report. A test opens a screen, loads a scene, runs a frame and then reads the layout or takes a
 * shot, so a change to a widget needs another frame before it shows. Pixel coordinates start at
 * the bottom left, and the default 320x180 canvas maps one unit to one pixel.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "unit/ui/UiFixture.h"

namespace vigil::test {
namespace {

class WidgetTest : public RenderFixture {};

// The margin below 255 lets slightly blended pixels still count as white.
bool White(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

TEST_F(WidgetTest, AnchorsPlaceAWidgetAtTheExpectedPixels) {
  // A 200x100 box pinned 20 units in from the top-right corner of a 1920x1080 canvas that
  // follows the screen's height.
  struct Case {
    int w, h;
    float x0, y0, x1, y1;  // expected pixels, origin bottom-left
  };
  // At 720 high, 1080 / 720 = 1.5 canvas units make a pixel, so the box's left edge, 220 units in,
  // is 146.7 pixels from the right. At 2400x1080 the scale is 1 although the screen is wider than
  // the canvas, because only the height counts.
  for (const Case& c :
       {Case{1280, 720, 1280 - 220 / 1.5f, 720 - 120 / 1.5f, 1280 - 20 / 1.5f, 720 - 20 / 1.5f},
        Case{2400, 1080, 2400 - 220, 1080 - 120, 2400 - 20, 1080 - 20}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Open(c.w, c.h);
    Load(CanvasScene(Widget("Box", R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                       "anchoredPosition": [-20, -20], "sizeDelta": [200, 100])",
                            R"(, {"type": "Image"})"),
                     1920, 1080));
    Frame();
    auto r = engine->Find("Box")->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(r.x, c.x0, 0.5);
    EXPECT_NEAR(r.y, c.y0, 0.5);
    EXPECT_NEAR(r.x + r.width, c.x1, 0.5);
    EXPECT_NEAR(r.y + r.height, c.y1, 0.5);
    Pixels p = Shot();
    int cx = static_cast<int>((c.x0 + c.x1) / 2), cy = static_cast<int>((c.y0 + c.y1) / 2);
    EXPECT_TRUE(White(p.at(cx, cy)));
    // The probes stay two pixels from the edges, where rounding could go either way.
    EXPECT_TRUE(White(p.at(static_cast<int>(c.x1) - 2, static_cast<int>(c.y1) - 2)));
    EXPECT_FALSE(White(p.at(static_cast<int>(c.x1) + 2, cy))) << "nothing right of the box";
    EXPECT_FALSE(White(p.at(cx, static_cast<int>(c.y0) - 2))) << "nothing below the box";
    // Closes this pass's screen before the next Open. The test framework calls TearDown again
    // after the last pass, so it has to stand a repeat.
    TearDown();
  }
}

TEST_F(WidgetTest, StretchedAnchorsFollowTheParentWithMargins) {
  Open();
  Load(CanvasScene(Widget("Bar", R"("anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                     "anchoredPosition": [0, 10], "sizeDelta": [-40, 20])",
                          "")));
  Frame();
  auto r = engine->Find("Bar")->GetComponent<RectTransform>()->screenRect();
  // sizeDelta is added to the width between the anchors: 320 - 40 = 280, which leaves 20 on each
  // side.
  EXPECT_FLOAT_EQ(r.x, 20);
  EXPECT_FLOAT_EQ(r.width, 280);
  EXPECT_FLOAT_EQ(r.y, 10);
  EXPECT_FLOAT_EQ(r.height, 20);
}

TEST_F(WidgetTest, FillAmountCoversItsShareOfTheRectangle) {
  struct Case {
    const char* fill;
    double share;
  };
  // These cases check how much is covered, not which part; the radial test below also checks the
  // place.
  for (const Case& c :
       {Case{R"("fillMethod": 0, "fillOrigin": 0, "fillAmount": 0.25)", 0.25},
        Case{R"("fillMethod": 0, "fillOrigin": 1, "fillAmount": 0.25)", 0.25},
        Case{R"("fillMethod": 1, "fillOrigin": 0, "fillAmount": 0.25)", 0.25},
        Case{R"("fillMethod": 2, "fillOrigin": 2, "fillAmount": 0.25)", 0.25},
        Case{R"("fillMethod": 2, "fillOrigin": 0, "fillAmount": 0.6, "fillClockwise": false)", 0.6},
        Case{R"("fillMethod": 2, "fillOrigin": 1, "fillAmount": 0)", 0.0}}) {
    SCOPED_TRACE(c.fill);
    Open();
    Load(
        CanvasScene(Widget("Bar", R"("sizeDelta": [160, 120])",
                           std::string(R"(, {"type": "Image", "imageType": 1, )") + c.fill + "}")));
    Frame();
    Pixels p = Shot();
    // The region is exactly the 160x120 widget centred on the screen, so the share of white equals
    // the fill.
    EXPECT_NEAR(p.Share(80, 30, 240, 150, White), c.share, 0.02);
    EXPECT_EQ(p.Share(0, 0, 320, 25, White), 0) << "nothing outside the rectangle";
    TearDown();
  }
}

TEST_F(WidgetTest, RadialQuarterFromTheTopClockwiseIsTheTopRightQuarter) {
  Open();
  Load(CanvasScene(Widget(
      "Dial", R"("sizeDelta": [160, 120])",
      R"(, {"type": "Image", "imageType": 1, "fillMethod": 2, "fillOrigin": 2, "fillAmount": 0.25})")));
  Frame();
  Pixels p = Shot();
  // The quarter is x 160..240, y 90..150, sampled two pixels inside its borders. The second region
  // spans nearly the whole left half, which must stay empty.
  EXPECT_GT(p.Share(162, 92, 238, 148, White), 0.98);
  EXPECT_LT(p.Share(82, 32, 158, 148, White), 0.02);
}

TEST_F(WidgetTest, LabelsDrawLatinAndCyrillicGlyphsAndColourTags) {
  Open();
  // Left open inside the text string: each use adds its text and the closing quote and brace.
  std::string label = R"(, {"type": "Text", "fontSize": 28, "alignment": 4, "text": ")";
  Load(CanvasScene(
      Widget("En", R"("anchoredPosition": [0, 40], "sizeDelta": [300, 40])", label + "Hello\"}") +
      ", " +
      Widget("Ru", R"("anchoredPosition": [0, 0], "sizeDelta": [300, 40])",
             label + "Привет, мир\"}") +
      ", " +
      Widget("Tag", R"("anchoredPosition": [0, -40], "sizeDelta": [300, 40])",
             label + "<color=red>ЖЖЖ</color><color=#00FF00>ЖЖЖ</color>\"}")));
  Frame();
  Pixels p = Shot();
  auto lit = [](const uint8_t* px) { return px[0] + px[1] + px[2] > 300; };
  // Strokes cover little of a label's box, so a small share is enough to show that glyphs were
  // drawn.
  EXPECT_GT(p.Share(10, 110, 310, 150, lit), 0.03) << "Latin";
  EXPECT_GT(p.Share(10, 70, 310, 110, lit), 0.03) << "Cyrillic";
  auto red = [](const uint8_t* px) { return px[0] > 150 && px[1] < 60; };
  auto green = [](const uint8_t* px) { return px[1] > 150 && px[0] < 60; };
  // Six equal letters centred on the screen put the colour change at x = 160, so no green may
  // appear left of it.
  EXPECT_GT(p.Share(10, 30, 160, 70, red), 0.02);
  EXPECT_EQ(p.Share(10, 30, 160, 70, green), 0);
  EXPECT_GT(p.Share(160, 30, 310, 70, green), 0.02);
}

TEST_F(WidgetTest, SliderFillFollowsTheValue) {
  Open();
  Load(CanvasScene(
      Widget("Volume", R"("sizeDelta": [200, 20])",
             R"(, {"type": "Slider", "value": 0.3, "fillRect": {"ref": "HUD/Volume/Fill"}})",
             Widget("Fill", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])",
                    R"(, {"type": "Image"})"))));
  Frame();
  Pixels p = Shot();
  EXPECT_NEAR(p.Share(60, 80, 260, 100, White), 0.3, 0.02);
  engine->Find("Volume")->GetComponent<Slider>()->SetValue(2);
  EXPECT_FLOAT_EQ(engine->Find("Volume")->GetComponent<Slider>()->value(), 1);
  // The shot shows the new value only after another frame. 2 was clamped to 1, so the fill covers
  // the whole track and no more.
  Frame();
  EXPECT_NEAR(Shot().Share(60, 80, 260, 100, White), 1, 0.02);
}

}  // namespace
}  // namespace vigil::test
