#include <gtest/gtest.h>

#include "platform/core/JsonText.h"
#include "platform/render/MeshFile.h"

namespace vigil {
namespace {

// Mesh data that would reach the renderer as out-of-range floats or index ranges.
TEST(MeshFile, NumbersAndRangesPastWhatTheMeshHoldsAreRefused) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"positions": [0,0,0, 1,0,0, 0,1e300,0], "indices": [0,1,2]})", "'positions' item 7 is not a number that fits"},
      {R"({"positions": [0,0,0, 1,0,0, 0,1,0], "uvs": [0,0, 1,0, 0,-4e38]})", "'uvs' item 5"},
      // The two halves of a sub-mesh would wrap round when added.
      {R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "subMeshes": [[18446744073709551615, 3]]})",
       "sub-mesh must be [firstIndex, indexCount] inside the index list"},
      {R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "subMeshes": [[3, 18446744073709551613]]})",
       "inside the index list"},
  };
  for (const Case& c : cases) {
    Json j;
    std::string err;
    ASSERT_TRUE(ParseJsonText(c.json, "mesh.json", j, err)) << err;
    MeshData m;
    EXPECT_FALSE(MeshFile::FromJson(j, m, err)) << c.json;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace vigil
