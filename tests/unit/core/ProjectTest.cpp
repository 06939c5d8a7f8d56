/*
 * Feeds Project::LoadJson a table of settings texts that must be refused, each into a fresh
 * Project, and checks that the error holds the expected part and that gravity and layers are
 * unchanged. One good text at the end shows that a scene name may include a subfolder.
 */
#include <gtest/gtest.h>

#include "platform/core/Project.h"

namespace vigil {
namespace {

// A bad project file names itself and leaves the settings as they were.
TEST(Project, BadSettingsAreRefusedWholeWithTheirName) {
  struct Case {
    const char* json;
    // Only a part that must occur in the error, so some rows leave out the file name.
    const char* message;
  };
  // Columns count from 1: in the first row 1e999 starts at column 41, and the unclosed tags list
  // fails at 11, one past its ten characters.
  const Case cases[] = {
      {R"({"gravity": [0, -9.81, 0], "fixedStep": 1e999})",
       "p.json:1:41: field 'fixedStep': number out of range '1e999'"},
      {R"({"gravity": [0, -1e300, 0]})",
       "p.json: 'gravity' must be [x, y, z], numbers that fit a float"},
      {R"({"gravity": [0, -9.81, 0], "fixedStep": 1e-60})",
       "'fixedStep' must be a number of seconds > 0"},
      {R"({"layers": {"12abc": "Cars"}})", "bad layer entry '12abc'"},
      {R"({"layers": {"99999999999": "Cars"}})", "bad layer entry '99999999999'"},
      {R"({"tags": [)", "p.json:1:11: syntax error"},
      // Scene entries are read from assets/scenes/NAME.json and must stay inside that folder.
      {R"({"scenes": ["menu", "../../../../etc/passwd"]})",
       "p.json: 'scenes' entry '../../../../etc/passwd' must name a scene file inside "
       "assets/scenes/"},
      {R"({"scenes": ["/etc/passwd"]})", "'scenes' entry '/etc/passwd' must name"},
      {R"({"scenes": [""]})", "'scenes' entry '' must name"},
      {R"({"scenes": ["..\\menu"]})", "must name a scene file inside assets/scenes/"},
  };
  for (const Case& c : cases) {
    Project p;
    const Vec3 gravity = p.gravity();
    std::string err;
    EXPECT_FALSE(p.LoadJson(c.json, "p.json", err)) << c.json;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(p.gravity(), gravity);
    EXPECT_EQ(p.LayerIndex("Cars"), -1);
  }
  Project p;
  std::string err;
  EXPECT_TRUE(p.LoadJson(R"({"scenes": ["menu", "levels/one"]})", "p.json", err)) << err;
}

}  // namespace
}  // namespace vigil
