// The two asset roots: the build's generated content searched first, then the authored assets/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "unit/prefs/TempDir.h"

namespace vigil::test {
namespace {

namespace fs = std::filesystem;

// Folders are made first because opening a stream does not create them. The stream is a temporary,
// so the file is closed and its text written out before the next statement runs.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

TEST(Assets, GeneratedContentIsFoundBesideTheAuthoredAndNeitherRootCanBeLeft) {
  TempDir dir;
  const fs::path authored = dir.path() / "src" / "assets";
  const fs::path generated = dir.path() / "build" / "assets";
  Write(authored / "scenes" / "a.json", "authored");
  Write(authored / "gen" / "city" / "old.json", "left by an old build");
  Write(generated / "gen" / "city" / "old.json", "fresh");
  Write(generated / "gen" / "city" / "city.json", "city");
  Write(dir.path() / "secret.txt", "secret");
  // By name the link sits inside the generated root, so only following it to its target shows that
  // it leads out. The gen folder already exists because city.json was written below it.
  fs::create_symlink(dir.path() / "secret.txt", generated / "gen" / "link.json");
  const Assets assets(authored.string(), generated.string());

  struct Case {
    const char* path;
    const char* text;  // nullptr: refused or missing
  };
  const Case cases[] = {
      {"scenes/a.json", "authored"},
      {"gen/city/city.json", "city"},
      {"gen/city/old.json", "fresh"},  // the build's own copy wins over a stale one in assets/
      {"gen/city/../city/city.json", "city"},
      {"gen/none.json", nullptr},
      {"gen/link.json", nullptr},  // a link out of the generated folder leaves it
      {"gen/../../secret.txt", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text, err;
    // A refused path and a missing one both give false here, so the table needs only one kind of
    // failure.
    EXPECT_EQ(assets.ReadText(c.path, text, err), c.text != nullptr) << err;
    EXPECT_EQ(assets.Exists(c.path), c.text != nullptr);
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
  }
  std::string err;
  // Check tells a refusal from a plain miss, which the false from ReadText cannot.
  EXPECT_FALSE(assets.Check("gen/link.json", err));
  EXPECT_NE(err.find("leaves assets/"), std::string::npos) << err;
  EXPECT_EQ(fs::path(assets.FullPath("gen/none.json")), authored / "gen" / "none.json")
      << "a missing file is reported where authored files live";

  // The build folder holds assets/gen and comes back with assets appended; the temp folder itself
  // holds only src, build and secret.txt.
  EXPECT_EQ(Assets::LocateGenerated((dir.path() / "build").string()), generated.string());
  EXPECT_EQ(Assets::LocateGenerated(dir.path().string()), "") << "no assets/gen beside it";
}

}  // namespace
}  // namespace vigil::test
