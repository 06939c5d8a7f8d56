// The renderer's budget mechanics: frames that would show nothing new are neither drawn nor
// swapped, the 3D drawn at a render scale keeps the picture, the light grid lights what a
// light reaches and only that, the counting layer sees repeats skipped, and the quality's
// render scale follows the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Gl.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/Renderer.h"
#include "unit/render/RenderFixture.h"

namespace vigil::test {
namespace {

class GpuBudgetTest : public RenderFixture {};

const char* kRedCube = R"(, {"name": "Cube", "components": [{"type": "MeshRenderer",
    "mesh": "Box", "materials": [{"color": "#FF0000", "unlit": true}]}]})";

TEST_F(GpuBudgetTest, AFrameThatShowsNothingNewIsNeitherDrawnNorSwappedUntilSomethingMoves) {
  Open();
  Load(SceneWithCamera(kRedCube));
  Frame();
  EXPECT_TRUE(rs().drewFrame());
  window->Present();
  Frame();
  EXPECT_FALSE(rs().drewFrame()) << "the same picture again";
  window->Present();
  engine->Find("Cube")->transform().SetPosition(Vec3(0.5f, 0, 0));
  Frame();
  EXPECT_TRUE(rs().drewFrame()) << "the cube moved";
  window->Present();
  // A picture asked for is drawn even when nothing changed, and shows the scene.
  Frame();
  Pixels p = Shot();
  EXPECT_GT(p.at(175, 90)[0], 200);
}

// The F3 overlay is collected before its own frame's draws are counted, so it shows the last
// frame drawn: a frame's counts are kept once it is drawn, and a frame left undrawn keeps them.
TEST_F(GpuBudgetTest, TheOverlayShowsTheCountsOfTheLastFrameDrawn) {
  Open();
  Load(SceneWithCamera(kRedCube));
  EXPECT_EQ(rs().drawnStats().drawCalls, 0) << "nothing drawn yet";
  Frame();
  ASSERT_TRUE(rs().drewFrame());
  const RenderSystem::Stats drawn = rs().drawnStats();
  EXPECT_EQ(drawn.drawCalls, rs().stats().drawCalls);
  EXPECT_EQ(drawn.callsByKind[RenderSystem::Stats::kMesh], 1);
  EXPECT_EQ(drawn.triangles, 12) << "the cube's";
  EXPECT_EQ(drawn.renderersDrawn, 1);
  window->Present();
  Frame();
  ASSERT_FALSE(rs().drewFrame());
  EXPECT_EQ(rs().drawnStats().drawCalls, drawn.drawCalls);
  EXPECT_EQ(rs().drawnStats().triangles, drawn.triangles);
}

// A sprite turned to the camera every frame lands a few float steps from where it was; the
// screen must stay still for that, drawn alone (its own block) or streamed with others of its
// material, and draw again once something really moves, however slowly.
TEST_F(GpuBudgetTest, FloatNoiseInWhatIsDrawnKeepsAStillScreenStill) {
  const std::string second = R"(, {"name": "Other", "transform": {"position": [1.5, 0, 0]},
      "components": [{"type": "MeshRenderer", "mesh": "Box",
      "materials": [{"color": "#FF0000", "unlit": true}]}]})";
  for (bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "streamed with a second cube" : "drawn alone");
    window.reset();
    engine.reset();
    Open();
    Load(SceneWithCamera(std::string(kRedCube) + (streamed ? second : "")));
    Frame();
    ASSERT_TRUE(rs().drewFrame());
    window->Present();
    Transform& t = engine->Find("Cube")->transform();
    const Quat still = t.rotation();
    for (int i = 0; i < 4; ++i) {
      t.SetRotation(i % 2 ? still : still * glm::angleAxis(1e-6f, Vec3(0, 0, 1)));
      Frame();
      EXPECT_FALSE(rs().drewFrame()) << "turned by float noise, step " << i;
      window->Present();
    }
    // A slow drift, each step too small to show, draws once it adds up to something.
    int drawn = 0;
    for (int i = 1; i <= 20; ++i) {
      t.SetPosition(Vec3(2e-6f * static_cast<float>(i), 0, 0));
      Frame();
      drawn += rs().drewFrame() ? 1 : 0;
      window->Present();
    }
    EXPECT_GE(drawn, 1) << "a drift of 4e-5 is drawn";
    EXPECT_LT(drawn, 20) << "not every step of it";
  }
}

// A wall marked as an occluder hides a cube wholly behind it (left out), but not one that peeks
// out past its edge nor one in front of it; the picture is the same with the culling off.
TEST_F(GpuBudgetTest, WhatLiesWhollyBehindAnOccluderIsLeftOutAndThePictureKept) {
  const std::string scene = R"(, {"name": "Wall", "static": true,
      "transform": {"position": [0, 0, 0], "scale": [4, 4, 0.5]},
      "components": [{"type": "MeshRenderer", "mesh": "Box",
                      "materials": [{"color": "#0000FF", "unlit": true}]},
                     {"type": "Occluder"}]},
    {"name": "Hidden", "transform": {"position": [0, 0, 3]}, "components": [{"type": "MeshRenderer",
      "mesh": "Sphere", "materials": [{"color": "#FF0000", "unlit": true}]}]},
    {"name": "Peeking", "transform": {"position": [3.6, 0, 3]}, "components": [{"type": "MeshRenderer",
      "mesh": "Capsule", "materials": [{"color": "#00FF00", "unlit": true}]}]},
    {"name": "Front", "transform": {"position": [0.5, 0.5, -2]}, "components": [{"type": "MeshRenderer",
      "mesh": "Cylinder", "materials": [{"color": "#FFFF00", "unlit": true}]}]})";
  Open();
  Load(SceneWithCamera(scene));
  Frame();
  Pixels culled = Shot();
  EXPECT_EQ(rs().stats().occluded, 1) << "only the sphere behind the wall";
  EXPECT_FALSE(engine->Find("Hidden")->GetComponent<Renderer>()->isVisible());
  EXPECT_TRUE(engine->Find("Peeking")->GetComponent<Renderer>()->isVisible());
  EXPECT_TRUE(engine->Find("Front")->GetComponent<Renderer>()->isVisible());
  rs().SetOcclusionCulling(false);
  window->Present();
  Frame();
  Pixels all = Shot();
  EXPECT_EQ(rs().stats().occluded, 0);
  ASSERT_EQ(all.rgba.size(), culled.rgba.size());
  EXPECT_EQ(all.rgba, culled.rgba) << "nothing left out could be seen";
  EXPECT_GT(all.at(234, 90)[1], 200) << "the peeking capsule shows past the wall's edge";
}

TEST_F(GpuBudgetTest, TheSceneDrawnAtHalfScaleShowsTheSamePictureScaledUp) {
  Open();
  Load(SceneWithCamera(kRedCube));
  Frame();
  Pixels full = Shot();
  rs().SetRenderScale(0.5f);
  window->Present();
  Frame();
  Pixels half = Shot();
  EXPECT_EQ(rs().sceneWidth(), 160);
  EXPECT_EQ(rs().sceneHeight(), 90);
  ASSERT_EQ(half.width, 320) << "the screenshot is the screen's size";
  // The cube covers the same pixels (away from its edges) at both scales.
  for (auto [x, y] :
       {std::pair{160, 90}, std::pair{140, 80}, std::pair{20, 20}, std::pair{300, 170}})
    EXPECT_NEAR(full.at(x, y)[0], half.at(x, y)[0], 8) << x << "," << y;
}

TEST_F(GpuBudgetTest, APointLightLightsTheFloorItReachesAndNothingBeyond) {
  Open();
  // A wide grey floor seen from above, a red point light of range 3 over its left part.
  Load(R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 10, 0], "rotation": [90, 0, 0]},
     "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": [0, 0, 0, 1]}]},
    {"name": "Floor", "transform": {"scale": [20, 1, 20]},
     "components": [{"type": "MeshRenderer", "mesh": "Plane", "materials": [{"color": "#808080"}]}]},
    {"name": "Lamp", "transform": {"position": [-3, 0.5, 0]},
     "components": [{"type": "Light", "lightType": 1, "color": [1, 0, 0], "intensity": 2, "range": 3}]}]})");
  Frame();
  Pixels p = Shot();
  Vec3 lamp = Camera::current()->WorldToScreenPoint(Vec3(-3, 0, 0), 320, 180);
  Vec3 far = Camera::current()->WorldToScreenPoint(Vec3(4, 0, 0), 320, 180);
  const uint8_t* under = p.at(static_cast<int>(lamp.x), static_cast<int>(lamp.y));
  const uint8_t* beyond = p.at(static_cast<int>(far.x), static_cast<int>(far.y));
  EXPECT_GT(under[0], under[1] + 40) << "red under the lamp";
  EXPECT_NEAR(beyond[0], beyond[1], 3) << "untouched out of its range";
}

TEST_F(GpuBudgetTest, RepeatedStateIsSkippedAndUniformsTravelInBuffers) {
  Open();
  Load(SceneWithCamera(kRedCube));
  Frame();
  rs().SetSkipUnchanged(false);
  gl::ResetCounts();
  Frame();
  const gl::Counts c = gl::counts();
  EXPECT_GT(c.skipped, 0u);
  EXPECT_LE(c.uniformUploads, 4u) << "the frame's and the draws' blocks, the interface's matrix";
  EXPECT_LT(c.calls, 40u);
}

TEST(GraphicsSettings, RenderScaleKeepsTheThreeDPixelsNearA720pScreensByQuality) {
  struct Case {
    int w, h;
    GraphicsSettings::Quality q;
    float scale;
  };
  using Q = GraphicsSettings::Quality;
  GraphicsSettings::SetRenderScaleOverride(0);
  for (const Case& c : {Case{1280, 720, Q::Medium, 1}, Case{2400, 1080, Q::Medium, 0.596f},
                        Case{2400, 1080, Q::Low, 0.5f}, Case{2400, 1080, Q::High, 1},
                        Case{640, 360, Q::Medium, 1}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto store = PrefStore::OpenInMemory();
    Prefs::SetStore(store.get());
    GraphicsSettings::SetQuality(c.q);
    EXPECT_NEAR(GraphicsSettings::RenderScale(c.w, c.h), c.scale, 0.002f);
    Prefs::SetStore(nullptr);
  }
  GraphicsSettings::SetRenderScaleOverride(0.7f);
  EXPECT_FLOAT_EQ(GraphicsSettings::RenderScale(2400, 1080), 0.7f) << "--render-scale wins";
  GraphicsSettings::SetRenderScaleOverride(0);
}

}  // namespace
}  // namespace vigil::test
