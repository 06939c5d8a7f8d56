/*
 * Draws small JSON scenes in an offscreen window and checks what comes out: pixels, the renderer's
 * counters, projected points and logged load errors. Open makes the engine and window, Load builds
 * the scene, and Frame must run before Shot or the counters have anything to tell. Tests that
 * compare two pictures keep the scene as it is and flip one renderer switch between them, so a
 * difference can only come from that switch. The winding check works on mesh data alone and needs
 * no window.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFile.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "unit/render/RenderFixture.h"

namespace vigil::test {
namespace {

// Gives one object as JSON with a leading comma, so results can be joined and handed to
// SceneWithCamera, which puts them after its camera. The material is unlit, so a pixel can be
// compared with the colour given here without any light in the scene.
std::string Box(const std::string& name, float x, const std::string& color, bool isStatic = false,
                const std::string& mesh = "Box") {
  // Holds the whole object text; snprintf cuts what goes past 511 characters, which would leave
  // broken JSON, so names and colours have to stay short.
  char buf[512];
  std::snprintf(buf, sizeof buf,
                R"(, {"name": "%s", "static": %s, "transform": {"position": [%g, 0, 0]},
                   "components": [{"type": "MeshRenderer", "mesh": "%s",
                                   "materials": [{"color": "%s", "unlit": true}]}]})",
                name.c_str(), isStatic ? "true" : "false", static_cast<double>(x), mesh.c_str(),
                color.c_str());
  return buf;
}

class RendererTest : public RenderFixture {};

TEST_F(RendererTest, ColouredCubeInTheMiddleShowsItsColour) {
  struct Case {
    const char* color;
    uint8_t r, g, b;
  };
  for (const Case& c : {Case{"#FF0000", 255, 0, 0}, Case{"#00FF00", 0, 255, 0},
                        Case{"#3366CC", 0x33, 0x66, 0xCC}}) {
    SCOPED_TRACE(c.color);
    Open();
    Load(SceneWithCamera(Box("Cube", 0, c.color)));
    Frame();
    Pixels p = Shot();
    const uint8_t* mid = p.at(160, 90);
    EXPECT_NEAR(mid[0], c.r, 2);
    EXPECT_NEAR(mid[1], c.g, 2);
    EXPECT_NEAR(mid[2], c.b, 2);
    const uint8_t* corner = p.at(2, 2);
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 0) << "the sky behind the cube";
    // Open replaces the engine before the window, so without this the old window would outlive the
    // engine it was created on. The fixture's own TearDown after the test then finds both pointers
    // empty, which does no harm.
    TearDown();
  }
}

TEST_F(RendererTest, LitCubeIsShadedByTheMoonAndKeepsItsHue) {
  Open();
  // The light has no rotation, like the camera, so both face the same way and the side in view is
  // lit head on. White light on pure red has no green or blue to return, hence the low limits on
  // those channels.
  Load(SceneWithCamera(R"(, {"name": "Moon", "transform": {"rotation": [0, 0, 0]},
      "components": [{"type": "Light", "lightType": 0, "color": [1, 1, 1], "intensity": 0.8}]},
      {"name": "Cube", "components": [{"type": "MeshRenderer", "mesh": "Box", "materials": [{"color": "#FF0000"}]}]})"));
  Frame();
  Pixels p = Shot();
  const uint8_t* mid = p.at(160, 90);
  EXPECT_GT(mid[0], 150);
  EXPECT_LT(mid[1], 10);
  EXPECT_LT(mid[2], 10);
}

TEST_F(RendererTest, MaterialCopiesOnWriteWhileSharedMaterialChangesEveryHolder) {
  Open();
  Load(SceneWithCamera(Box("Left", -2, "#FF0000") + Box("Middle", 0, "#FF0000") +
                       Box("Right", 2, "#FF0000")));
  auto* left = engine->Find("Left")->GetComponent<MeshRenderer>();
  auto* mid = engine->Find("Middle")->GetComponent<MeshRenderer>();
  auto* right = engine->Find("Right")->GetComponent<MeshRenderer>();
  // Has to hold first: had the three boxes started with separate materials, the inequality after
  // the write would pass without any copy being made.
  ASSERT_EQ(left->sharedMaterial(), mid->sharedMaterial())
      << "equal definitions share one material";

  // Asking for material() gives this renderer its own copy before the colour is written, so the
  // blue stays off its two neighbours.
  mid->material().SetColor(Color(0, 0, 1));
  EXPECT_NE(mid->sharedMaterial(), left->sharedMaterial());
  EXPECT_EQ(&mid->material(), mid->sharedMaterial().get()) << "the copy is made once";
  Frame();
  Pixels p = Shot();
  // Boxes 2 units apart at distance 5 with a 60 degree view: about 55 pixels apart.
  EXPECT_GT(p.at(160, 90)[2], 200);
  EXPECT_LT(p.at(160, 90)[0], 20);
  EXPECT_GT(p.at(105, 90)[0], 200);
  EXPECT_GT(p.at(215, 90)[0], 200);

  // Writes into the material itself, with no copy. Left still holds the same one and turns green
  // with Right, while Middle left the group above and stays blue.
  right->sharedMaterial()->SetColor(Color(0, 1, 0));
  Frame();
  p = Shot();
  EXPECT_GT(p.at(105, 90)[1], 200) << "the sibling sharing the material changes too";
  EXPECT_GT(p.at(215, 90)[1], 200);
  EXPECT_GT(p.at(160, 90)[2], 200) << "the renderer with its own copy keeps it";
}

TEST_F(RendererTest, LineRendererDrawsBetweenItsTwoPoints) {
  Open();
  // No material or colour is given, so the Bright checks also rely on a line's default look having
  // all three channels above 128.
  Load(SceneWithCamera(R"(, {"name": "Rope", "components": [{"type": "LineRenderer",
      "positions": [[-1, 0.5, 0], [1, 0.5, 0]], "startWidth": 0.1, "endWidth": 0.1}]})"));
  Frame();
  Pixels p = Shot();
  // y = 0.5 at distance 5 projects about 14 pixels above the middle; x = +-1 about 28 pixels out.
  int row = 90 + 14;
  EXPECT_TRUE(Bright(p.at(160, row)));
  EXPECT_TRUE(Bright(p.at(140, row)));
  EXPECT_TRUE(Bright(p.at(180, row)));
  EXPECT_FALSE(Bright(p.at(200, row))) << "nothing beyond the end point";
  EXPECT_FALSE(Bright(p.at(160, 90))) << "nothing off the line";
}

TEST_F(RendererTest, StaticBatchingMergesByMaterialAndDropsChangedMembers) {
  Open();
  std::string objs;
  for (int i = 0; i < 12; ++i)
    objs += Box("S" + std::to_string(i), -3 + 0.5f * static_cast<float>(i),
                i % 2 ? "#FF0000" : "#0000FF", true);
  Load(SceneWithCamera(objs));
  // The count without batching comes first, as proof that all twelve boxes are in view and cost a
  // call each.
  rs().SetStaticBatching(false);
  Frame();
  EXPECT_EQ(rs().stats().drawCalls, 12);
  rs().SetStaticBatching(true);
  Frame();
  EXPECT_EQ(rs().stats().drawCalls, 2) << "one call per material";
  EXPECT_EQ(rs().stats().renderersDrawn, 12);

  engine->Find("S3")->GetComponent<MeshRenderer>()->material().SetColor(Color(0, 1, 0));
  engine->Find("S4")->SetActive(false);
  Frame();
  // S3 drawn alone; the red batch splits around it: S1 | S5 S7 ..., the blue one around S4.
  EXPECT_EQ(rs().stats().renderersDrawn, 11);
  // Blue is left with S0 S2 and S6 S8 S10, red with S1 and S5 S7 S9 S11: two runs each, and S3
  // with its own green material makes the fifth call.
  EXPECT_EQ(rs().stats().drawCalls, 2 + 2 + 1);
}

// Small dynamic meshes of one material go out in one draw, their vertices moved to world space
// on the way; the picture must be the one drawn mesh by mesh, blending order included.
TEST_F(RendererTest, SmallMeshesOfOneMaterialShareADrawAndLookTheSame) {
  struct Case {
    const char* what;
    const char* material;
    const char* mesh;
    int turn[3];  // degrees per mesh about x, y, z
  };
  const std::string lit = R"({"color": "#CC8844"})";
  // Half transparent, so where quads overlap the colour depends on which was blended first; an
  // opaque material would not show a wrong order.
  const std::string glow = R"({"color": [1, 0.2, 0.1, 0.5], "transparent": true})";
  for (const Case& c : {Case{"lit boxes, turned and scaled", lit.c_str(), "Box", {20, 35, 10}},
                        Case{"overlapping glows", glow.c_str(), "Quad", {0, 0, 25}}}) {
    SCOPED_TRACE(c.what);
    Open();
    std::string objs = R"(, {"name": "Moon", "transform": {"rotation": [30, 20, 0]},
        "components": [{"type": "Light", "lightType": 0, "color": [1, 1, 1]}]})";
    // Each mesh gets its own place, turn and scale, so a transform applied to the wrong mesh
    // shows. Depth grows by 0.3 a step, which lists the meshes near to far: mesh 0 is at z 0 and
    // mesh 4 at 1.2. Blending back to front therefore has to reverse the list, in the shared draw
    // too.
    for (int i = 0; i < 5; ++i) {
      char buf[512];
      std::snprintf(buf, sizeof buf,
                    R"(, {"name": "M%d", "transform": {"position": [%g, %g, %g],
                       "rotation": [%d, %d, %d], "scale": [%g, %g, %g]},
                       "components": [{"type": "MeshRenderer", "mesh": "%s", "materials": [%s]}]})",
                    i, -1.6 + 0.8 * i, 0.2 * (i % 2), 0.3 * i, c.turn[0] * i, c.turn[1] * i, c.turn[2] * i,
                    0.7 + 0.1 * i, 0.9, 1.2 - 0.1 * i, c.mesh, c.material);
      objs += buf;
    }
    Load(SceneWithCamera(objs));
    rs().SetSharedDraws(false);
    Frame();
    EXPECT_EQ(rs().stats().drawCalls, 5);
    Pixels apart = Shot();
    rs().SetSharedDraws(true);
    Frame();
    EXPECT_EQ(rs().stats().drawCalls, 1);
    EXPECT_EQ(rs().stats().renderersDrawn, 5);
    Pixels shared = Shot();
    ASSERT_EQ(apart.rgba.size(), shared.rgba.size());
    int differ = 0, drawn = 0;
    for (size_t i = 0; i < apart.rgba.size(); i += 4) {
      int d = 0;
      for (size_t k = 0; k < 3; ++k)
        d = std::max(d, std::abs(int(apart.rgba[i + k]) - int(shared.rgba[i + k])));
      // A pixel counts as different when its worst colour channel is off by more than 3, which
      // lets rounding pass; alpha is not compared.
      if (d > 3) ++differ;
      if (apart.rgba[i] + apart.rgba[i + 1] + apart.rgba[i + 2] > 0) ++drawn;
    }
    // Two black pictures would agree perfectly, so the comparison only means something once enough
    // pixels are covered.
    EXPECT_GT(drawn, 2000) << "the meshes are in view";
    EXPECT_LT(differ, 20) << "of " << drawn << " drawn pixels";
    TearDown();
  }
}

// The frame's passes in their order: glass is blended back to front whatever order the scene
// lists it in, and the depth pre-pass (the city's lit walls and what stands near the camera)
// changes no pixel, neither of the wall nor of the unlit window on it, drawn before the wall.
TEST_F(RendererTest, PassesKeepTheirOrderAndThePrepassChangesNoPixel) {
  Open();
  // The near blue pane is listed before the far red one, so drawing in list order would blend them
  // the wrong way round. The window's centre is 0.15 nearer the camera than the wall's, a small
  // gap in which a depth mistake would show.
  Load(SceneWithCamera(R"(, {"name": "Moon", "transform": {"rotation": [30, 20, 0]},
      "components": [{"type": "Light", "lightType": 0, "color": [1, 1, 1], "intensity": 0.8}]},
    {"name": "NearGlass", "transform": {"position": [0, 0, 0], "scale": [1.5, 1.5, 0.1]},
     "components": [{"type": "MeshRenderer", "mesh": "Box",
                     "materials": [{"color": [0, 0, 1, 0.5], "transparent": true}]}]},
    {"name": "FarGlass", "transform": {"position": [0.3, 0.3, 1.5], "scale": [1.5, 1.5, 0.1]},
     "components": [{"type": "MeshRenderer", "mesh": "Box",
                     "materials": [{"color": [1, 0, 0, 0.5], "transparent": true}]}]},
    {"name": "Wall", "static": true, "transform": {"position": [0, 0, 3], "scale": [8, 6, 0.2]},
     "components": [{"type": "MeshRenderer", "mesh": "Box", "materials": [{"color": "#808080"}]}]},
    {"name": "Window", "static": true, "transform": {"position": [-1.6, 1.2, 2.85], "scale": [1, 1, 0.1]},
     "components": [{"type": "MeshRenderer", "mesh": "Box",
                     "materials": [{"color": "#FFFF00", "unlit": true}]}]},
    {"name": "Near", "transform": {"position": [1.4, -0.9, -2]}, "components": [{"type": "MeshRenderer",
      "mesh": "Sphere", "materials": [{"color": "#00FF00"}]}]})"));
  Frame();
  Pixels with = Shot();
  EXPECT_EQ(rs().stats().callsByKind[RenderSystem::Stats::kTransparent], 2);
  EXPECT_EQ(rs().stats().callsByKind[RenderSystem::Stats::kBatch], 2) << "wall and window";
  // Through both panes: the far red one blended first, the near blue one over it.
  const uint8_t* mid = with.at(160, 90);
  // At alpha 0.5 the pane blended last weighs a half and the one before it a quarter. Blue leading
  // red at this pixel thus means the near pane came last; in the other order red would lead.
  EXPECT_GT(mid[2], mid[0] + 30) << int(mid[0]) << "," << int(mid[1]) << "," << int(mid[2]);
  EXPECT_GT(mid[0], 40) << "the red pane shows through the blue";
  rs().SetDepthPrepass(false);
  window->Present();
  Frame();
  Pixels without = Shot();
  ASSERT_EQ(with.rgba.size(), without.rgba.size());
  // The window and sphere are counted in the picture made with the pre-pass on, so the test also
  // fails if they are missing from both pictures, where the difference would still be zero.
  int differ = 0, windowPixels = 0, spherePixels = 0;
  for (int y = 0; y < with.height; ++y) {
    for (int x = 0; x < with.width; ++x) {
      const uint8_t* a = with.at(x, y);
      // Compares red, green and blue byte for byte. No rounding is allowed here, unlike in the
      // shared draw test.
      if (std::memcmp(a, without.at(x, y), 3) != 0) ++differ;
      if (a[0] > 200 && a[1] > 200 && a[2] < 60) ++windowPixels;
      if (a[1] > 100 && a[0] < 60 && a[2] < 60) ++spherePixels;
    }
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(windowPixels, 200) << "the window shows on the wall";
  EXPECT_GT(spherePixels, 200) << "the near sphere is in view";
}

TEST_F(RendererTest, RenderersOutsideTheViewAreCulled) {
  Open();
  Load(SceneWithCamera(Box("Ahead", 0, "#FFFFFF") +
                       R"(, {"name": "Behind", "transform": {"position": [0, 0, -20]},
      "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]})"));
  // The camera stands at z -5 and looks along +Z, so the sphere at z -20 is 15 units behind it.
  // The counters and each renderer's own isVisible must agree on that.
  Frame();
  EXPECT_EQ(rs().stats().renderersDrawn, 1);
  EXPECT_EQ(rs().stats().renderersCulled, 1);
  EXPECT_TRUE(engine->Find("Ahead")->GetComponent<MeshRenderer>()->isVisible());
  EXPECT_FALSE(engine->Find("Behind")->GetComponent<MeshRenderer>()->isVisible());
}

TEST_F(RendererTest, ScreenshotWritesThePictureAsPng) {
  Open(160, 90);
  Load(SceneWithCamera(Box("Cube", 0, "#FF0000")));
  Frame();
  window->Present();  // the back buffer is gone: the screenshot draws the frame again
  std::string path = std::string(VIGIL_BIN_DIR) + "/render_test_shot.png";
  ASSERT_TRUE(window->Screenshot(path));
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  std::string err;
  ASSERT_TRUE(ImageFile::Read(path, w, h, px, err)) << err;
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 90);
  // Row 45, column 80 of a 160 wide picture with 4 bytes a pixel: byte 29120, the middle of the
  // cube.
  const uint8_t* mid = &px[(45 * 160 + 80) * 4];
  EXPECT_GT(mid[0], 200);
  EXPECT_LT(mid[1], 20);
  std::remove(path.c_str());

  // A device that is full takes the open and refuses the bytes: the write must say so.
  Log::ClearRing();
  EXPECT_FALSE(window->Screenshot("/dev/full"));
  EXPECT_TRUE(Log::Contains("cannot write PNG '/dev/full': No space left on device"))
      << testing::PrintToString(Log::Recent(3));
}

TEST_F(RendererTest, CameraProjectsWorldPointsToPixels) {
  Open();
  Load(SceneWithCamera(""));
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  Vec3 s = cam->WorldToScreenPoint(Vec3(0), 320, 180);
  EXPECT_NEAR(s.x, 160, 0.01);
  EXPECT_NEAR(s.y, 90, 0.01);
  // The third value is the distance in front of the camera in world units, not a 0 to 1 depth:
  // from z -5 to the origin is 5.
  EXPECT_NEAR(s.z, 5, 1e-4);
  EXPECT_GT(cam->WorldToScreenPoint(Vec3(1, 1, 0), 320, 180).x, 160) << "+X is to the right";
  EXPECT_GT(cam->WorldToScreenPoint(Vec3(1, 1, 0), 320, 180).y, 90) << "+Y is up";
  Ray r = cam->ScreenPointToRay(Vec2(160, 90), 320, 180);
  EXPECT_NEAR(r.direction.z, 1, 1e-4);
}

TEST(Primitives, ClosedShapesFaceOutwardsCounterClockwise) {
  for (const char* name : {"Box", "Sphere", "Capsule", "Cylinder"}) {
    SCOPED_TRACE(name);
    MeshHandle m = Primitives::ByName(name);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->normals.size(), m->positions.size());
    ASSERT_EQ(m->indices.size() % 3, 0u);
    int wrong = 0;
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      Vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
           c = m->positions[m->indices[i + 2]];
      // The centroid stands in for the outward direction, which works for convex shapes around the
      // origin. Take a front triangle (-0.5,-0.5,-0.5), (0.5,-0.5,-0.5), (0.5,0.5,-0.5): the cross
      // product is (0,0,1), its dot product with the centroid is -0.5, so it counts as right.
      Vec3 x = glm::cross(b - a, c - a);
      // A triangle with no area has no facing to judge.
      if (glm::length(x) < 1e-7f) continue;
      // Left-handed: counter-clockwise seen from outside puts the cross product inwards.
      if (glm::dot(x, (a + b + c) / 3.f) > 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_EQ(Primitives::ByName("Teapot"), nullptr);
}

TEST_F(RendererTest, BadMeshOrMaterialDataIsALoadError) {
  Open();
  struct Case {
    const char* component;
    const char* message;
  };
  // The second mesh has a single vertex, so only index 0 is valid and indices 1 and 2 must be
  // refused. One engine serves all the cases, so it has to take another scene after refusing one.
  for (const Case& c :
       {Case{R"({"type": "MeshRenderer", "mesh": "Teapot"})", "unknown mesh 'Teapot'"},
        Case{R"({"type": "MeshRenderer", "mesh": {"positions": [0,0,0], "indices": [0,1,2]}})",
             "out of range"},
        Case{R"({"type": "MeshRenderer", "materials": [{"colour": "#FF0000"}]})",
             "unknown key 'colour'"}}) {
    SCOPED_TRACE(c.component);
    std::string scene =
        std::string(R"({"objects": [{"name": "A", "components": [)") + c.component + "]}]}";
    EXPECT_FALSE(engine->LoadSceneFromJson(scene, "bad"));
    EXPECT_TRUE(Log::Contains(c.message));
    EXPECT_TRUE(Log::Contains("MeshRenderer."));
  }
}

// A fault inside a material file is named in that file, and in the field that referred to it.
TEST_F(RendererTest, AFaultInAMaterialFileNamesTheFileAndWhoReferredToIt) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(VIGIL_BIN_DIR) / "material_fault_assets";
  fs::create_directories(dir / "materials");
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the engine reads it.
  std::ofstream(dir / "materials" / "asphalt.json") << R"({"color": "#202020", "roughness": 1})";
  Open(160, 90, dir.string());
  // Empties the log so that the message found below can only come from this load.
  Log::ClearRing();
  EXPECT_FALSE(engine->LoadSceneFromJson(
      R"({"objects": [{"name": "Road", "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": ["materials/asphalt.json"]}]}]})",
      "city.json"));
  EXPECT_TRUE(
      Log::Contains("city.json: object 'Road': field 'MeshRenderer.materials': item 0: in "
                    "materials/asphalt.json: "
                    "material: unknown key 'roughness'"))
      << testing::PrintToString(Log::Recent(3));
  // Reached even when the checks above fail, since EXPECT lets the test go on.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vigil::test
