// The generated map picture against the game scene's minimap: the picture spans the world box
// that MinimapScript measures (City/Streets), the icons' anchor is where the world origin is
// drawn, and the picture shows roads where the city has them and buildings on the blocks.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "support/TestEngine.h"
#include "platform/core/Log.h"
#include "platform/render/Bounds.h"
#include "platform/render/ImageFile.h"
#include "platform/render/MeshRenderer.h"

namespace vigil::test {
namespace {

TEST(MinimapPicture, SpansTheMeasuredWorldWithTheOriginAtTheIconsAnchor) {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  std::string err;
  ASSERT_TRUE(ImageFile::Read(std::string(VIGIL_GENERATED_ASSETS_DIR) + "/gen/minimap/minimap.png", w, h, px, err)) << err;

  test::TestEngine engine(VIGIL_ASSETS_DIR);
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[{"template":"gen/city/city.json"}]})", "city"))
      << ::testing::PrintToString(Log::Recent(3));
  const Bounds world = engine.Find("City/Streets")->GetComponent<MeshRenderer>()->bounds();
  const Vec3 lo = world.min(), size = world.size();
  EXPECT_NEAR(static_cast<float>(w) / static_cast<float>(h), size.x / size.z, 0.01f);

  // Every icon template is anchored at the origin's place on the picture.
  const Vec2 origin(-lo.x / size.x, -lo.z / size.z);
  for (const char* icon : {"map_hero", "map_thug", "map_money", "map_aid"}) {
    std::ifstream in(std::string(VIGIL_ASSETS_DIR) + "/templates/ui/" + icon + ".json");
    const auto j = nlohmann::json::parse(in);
    const auto& rect = j["objects"][0]["components"][0];
    ASSERT_EQ(rect["type"], "RectTransform") << icon;
    EXPECT_NEAR(rect["anchorMin"][0].get<float>(), origin.x, 1e-3) << icon;
    EXPECT_NEAR(rect["anchorMin"][1].get<float>(), origin.y, 1e-3) << icon;
    EXPECT_EQ(rect["anchorMin"], rect["anchorMax"]) << icon;
  }

  // World (x, z) -> the picture's pixel; brightness there.
  auto lum = [&](float x, float z) {
    const int col = static_cast<int>((x - lo.x) / size.x * static_cast<float>(w));
    const int row = static_cast<int>((lo.z + size.z - z) / size.z * static_cast<float>(h));
    const uint8_t* p = &px[(static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)) * 4];
    return (p[0] + p[1] + p[2]) / 3;
  };
  // Road centres run every 50 units from -150 to 150; blocks lie between them.
  for (float road : {-100.f, 0.f, 100.f}) {
    EXPECT_LT(lum(road + 2.5f, -25), 70) << "road along x = " << road;   // a lane, off the centre line
    EXPECT_GT(lum(road + 25, -25 + 19), 90) << "sidewalk of the block east of " << road;
  }
  // North is up: the promenade along the water is light, the ground beyond the south road dark.
  EXPECT_GT(lum(0, 160), 90);
  EXPECT_LT(lum(0, -190), 40);
}

}  // namespace
}  // namespace vigil::test
