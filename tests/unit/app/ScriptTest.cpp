/*
 * Checks scripts from text to run, and the launch flags beside them. ParseScript turns text into
 * commands or one message with the place of the fault; ScriptRunner then carries the commands out
 * as Step is called with rising times, reaching the game only through the hooks a test sets. Time
 * is just the number passed to Step, so waits cost no real time. The hooks capture the test's
 * locals by reference, so those must outlive the runner. The device paths /dev/zero and /dev/full
 * tie these tests to Linux.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/LaunchOptions.h"
#include "app/Script.h"

namespace vigil {
namespace {

// A whole script and the complete message it must give; the message is compared in full, so a
// change of wording or column fails the case.
struct BadLine {
  const char* text;
  const char* message;
};

class ScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptErrors, NameLineAndColumn) {
  std::vector<ScriptCommand> cmds;
  std::string err;
  EXPECT_FALSE(ParseScript(GetParam().text, "s.txt", cmds, err));
  EXPECT_EQ(err, GetParam().message);
}

// Columns count from 1 and point at the word at fault, or one past the end when an argument is
// missing: "stick 0" has 7 characters, so its fault is at 8. An until closes the innermost open
// repeat, so with two repeats and one until the outer one, at 1:1, is left open. 4e38 fits a
// double but not a float, whose largest value is about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    App, ScriptErrors,
    ::testing::Values(
        BadLine{"wait 1\n  jump 3\n", "s.txt:2:3: unknown command 'jump'"},
        BadLine{"wait soon", "s.txt:1:6: expected a number, got 'soon'"},
        BadLine{"wait -1", "s.txt:1:6: wait needs seconds >= 0"},
        BadLine{"stick 0", "s.txt:1:8: stick takes 2 arguments, got 1"},
        BadLine{"stick 0 2", "s.txt:1:9: stick axes are -1..1"},
        BadLine{"slide MusicSlider", "s.txt:1:18: slide takes 2 arguments, got 1"},
        BadLine{"slide MusicSlider 1.5", "s.txt:1:19: slide needs a fraction 0..1"},
        BadLine{"quit now", "s.txt:1:6: quit takes 0 arguments, got 1"},
        BadLine{"expect a.b ~ 1", "s.txt:1:12: unknown comparison '~' (use == != < <= > >=)"},
        BadLine{"tap \"Play", "s.txt:1:5: unterminated quoted string"},
        BadLine{"tap \"Pl\\qay\"", "s.txt:1:5: malformed quoted name '\"Pl\\qay\"'"},
        // Numbers past a double, or past the float they end up in.
        BadLine{"wait 1e999", "s.txt:1:6: number out of range '1e999'"},
        BadLine{"teleport 0 -1e300 0", "s.txt:1:12: number out of range '-1e300'"},
        BadLine{"look 4e38 0", "s.txt:1:6: number out of range '4e38'"},
        BadLine{"expect time < 1e999", "s.txt:1:15: number out of range '1e999'"},
        // Blocks: each repeat closed by its own until, counts whole and positive.
        BadLine{"wait 1\n until a == 1", "s.txt:2:2: until without repeat"},
        BadLine{"repeat 2\n  repeat 3\n   wait 1\n  until a == 1\nwait 1",
                "s.txt:1:1: repeat without until"},
        BadLine{"repeat 2\nuntil a ~ 1", "s.txt:2:9: unknown comparison '~' (use == != < <= > >=)"},
        BadLine{"repeat 0", "s.txt:1:8: repeat needs a whole count 1..1000000"},
        BadLine{"repeat 2.5", "s.txt:1:8: repeat needs a whole count 1..1000000"},
        // A block that never waits would run every pass inside one frame.
        BadLine{"wait 1\n repeat 1000000\n  tap A\n until a == 1",
                "s.txt:2:2: repeat block without a wait of more than 0 s: every pass would run in "
                "one frame"},
        BadLine{"repeat 5\n wait 0\nuntil a == 1",
                "s.txt:1:1: repeat block without a wait of more than 0 s: every pass would run in "
                "one frame"},
        BadLine{"repeat 5\n repeat 2\n  tap A\n until a == 1\n wait 1\nuntil a == 1",
                "s.txt:2:2: repeat block without a wait of more than 0 s: every pass would run in "
                "one frame"},
        // Limits, and outside text quoted short.
        BadLine{"jumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjump",
                "s.txt:1:1: unknown command 'jumpjumpjumpjumpjumpjumpjumpjumpjumpjump...' (52 "
                "bytes)"}));

TEST(Script, LimitsOfSizeAndLineAndFilesThatAreNotScripts) {
  std::vector<ScriptCommand> cmds;
  std::string err;
  // The line is 8 + 4096 characters long, and the column named is the first one past the limit.
  // Text in a comment counts too.
  EXPECT_FALSE(
      ParseScript("wait 1 #" + std::string(kMaxScriptLine, 'x') + "\n", "s.txt", cmds, err));
  EXPECT_EQ(err, "s.txt:1:4097: line longer than 4096 characters");
  // One byte over the limit and nothing but blank lines, so size alone is the reason to refuse it.
  // The fault is the whole file's, so the message has no line number.
  EXPECT_FALSE(ParseScript(std::string(kMaxScriptBytes + 1, '\n'), "s.txt", cmds, err));
  EXPECT_EQ(err, "s.txt: the script is longer than 1048576 bytes");

  // An endless device is read only up to the limit; a folder is refused by name.
  EXPECT_FALSE(LoadScript("/dev/zero", cmds, err));
  EXPECT_EQ(err, "/dev/zero: the script is longer than 1048576 bytes");
  const std::string folder = std::filesystem::temp_directory_path().string();
  EXPECT_FALSE(LoadScript(folder, cmds, err));
  EXPECT_EQ(err, folder + ": is a folder, not a script");
}

// A dump into a file that cannot take it fails naming the file (a full device reports only when
// the buffer goes out).
TEST(Script, ADumpThatCannotBeWrittenFailsNamingTheFile) {
  std::vector<ScriptCommand> cmds;
  std::string err;
  // Parsing accepts the path without trying it; the failure comes only when the step writes the
  // dump.
  ASSERT_TRUE(ParseScript("dump /dev/full\n", "s.txt", cmds, err)) << err;
  ScriptHooks hooks;
  hooks.dump = [] { return nlohmann::json{{"a", std::string(100000, 'x')}}; };
  ScriptRunner run(cmds, "s.txt", hooks);
  EXPECT_FALSE(run.Step(0));
  EXPECT_NE(run.failure().find("cannot write the dump /dev/full: No space left on device"),
            std::string::npos)
      << run.failure();
}

// until and expect ask for the value at their path only, not for the whole dump.
TEST(Script, ConditionsReadOnlyTheirPath) {
  int dumps = 0;
  std::vector<std::string> asked;
  ScriptHooks hooks;
  hooks.dump = [&] {
    ++dumps;
    return nlohmann::json{{"a", 1}};
  };
  hooks.lookup = [&](const std::string& path) {
    asked.push_back(path);
    return nlohmann::json(1);
  };
  std::vector<ScriptCommand> cmds;
  std::string err;
  ASSERT_TRUE(ParseScript("repeat 3\n wait 1\nuntil stats.Money == 1\nexpect hero.state == 1\n",
                          "s.txt", cmds, err));
  ScriptRunner run(cmds, "s.txt", hooks);
  // At 0 and 0.5 the script waits. At 1.0 the wait ends, until finds 1 after the first pass and
  // expect runs, so both paths are asked for once. The later steps still return true: a finished
  // script is not a failure.
  for (double t = 0; t < 3; t += 0.5) EXPECT_TRUE(run.Step(t)) << run.failure();
  EXPECT_EQ(asked, (std::vector<std::string>{"stats.Money", "hero.state"}));
  EXPECT_EQ(dumps, 0);
}

TEST(Script, ParsesCommandsCommentsAndValues) {
  std::vector<ScriptCommand> cmds;
  std::string err;
  ASSERT_TRUE(ParseScript("# start\n\nwait 0.5 # half a second\nexpect hero.state == \"Fly\"\n"
                          "expect stats.Level >= 2\ntap \"Play Button\"\nquit\n",
                          "s.txt", cmds, err))
      << err;
  ASSERT_EQ(cmds.size(), 5u);
  EXPECT_EQ(cmds[0].kind, ScriptCommand::Kind::Wait);
  EXPECT_DOUBLE_EQ(cmds[0].numbers[0], 0.5);
  EXPECT_EQ(cmds[1].value, "Fly");
  EXPECT_EQ(cmds[2].value, 2.0);
  EXPECT_EQ(cmds[3].arg, "Play Button");
  EXPECT_EQ(cmds[3].line, 6);
}

TEST(Script, ExpectComparesThroughTheDump) {
  nlohmann::json doc = {{"stats", {{"Level", 2}, {"Exp", 20.00001}}}, {"hero", {{"position", {1, 2, 3}}}}};
  EXPECT_TRUE(CompareJson(LookupPath(doc, "stats.Level"), ">=", 2));
  EXPECT_TRUE(CompareJson(LookupPath(doc, "stats.Exp"), "==", 20));  // float precision of the store
  // A number in a path indexes an array from 0, so 2 picks the third element. A path that leads
  // nowhere gives null instead of throwing, as the next two checks show.
  EXPECT_TRUE(CompareJson(LookupPath(doc, "hero.position.2"), "==", 3));
  EXPECT_TRUE(LookupPath(doc, "hero.position.9").is_null());
  EXPECT_TRUE(LookupPath(doc, "nothing.here").is_null());
  EXPECT_FALSE(CompareJson("abc", "<", "abd"));  // order is for numbers only

  std::vector<ScriptCommand> cmds;
  std::string err;
  ASSERT_TRUE(ParseScript("wait 1\nexpect stats.Level == 3\n", "s.txt", cmds, err));
  ScriptHooks hooks;
  hooks.dump = [&] { return doc; };
  ScriptRunner run(cmds, "s.txt", hooks);
  EXPECT_TRUE(run.Step(0));
  EXPECT_TRUE(run.Step(0.5));  // still waiting
  // The wait began at 0 and is over at exactly 1.0; expect runs in that same step and fails, since
  // Level is 2.
  EXPECT_FALSE(run.Step(1.0));
  EXPECT_EQ(run.failure(), "s.txt:2: expect stats.Level == 3\n  expected stats.Level == 3.0, actual 2");
}

// A block runs again until its condition holds after a pass, inner blocks start their count over
// on each outer pass, and a block that runs out of passes fails naming what it waited for.
TEST(Script, RepeatRunsItsLinesUntilTheConditionHolds) {
  int taps = 0, inner = 0;
  ScriptHooks hooks;
  // No lookup hook is set here, so the conditions are answered from the dump, built afresh from
  // the counters on each call.
  hooks.dump = [&] { return nlohmann::json{{"taps", taps}, {"even", inner % 2 == 0}}; };
  hooks.tap = [&](const std::string& n, std::string&) {
    (n == "A" ? taps : inner) += 1;
    return true;
  };
  std::vector<ScriptCommand> cmds;
  std::string err;
  // The first block taps A at 0, 1 and 2 and checks its condition after each wait, so it ends at 3
  // with taps at 3. In the second, an inner pass leaves the count of B odd, another makes it even
  // and ends the inner block. Three outer passes give six taps of B, and taps > 100 still does not
  // hold.
  ASSERT_TRUE(ParseScript(
      "repeat 10\n tap A\n wait 1\nuntil taps >= 3\n"
      "repeat 3\n repeat 2\n  tap B\n  wait 0.1\n until even == true\nuntil taps > 100\n",
      "s.txt", cmds, err))
      << err;
  ScriptRunner run(cmds, "s.txt", hooks);
  double t = 0;
  EXPECT_TRUE(run.Step(t));
  EXPECT_EQ(taps, 1) << "the first pass runs up to its wait";
  for (; t < 2.5; t += 0.5) EXPECT_TRUE(run.Step(t));
  EXPECT_EQ(taps, 3);
  // The loop stops at the step that fails; reaching 10 would mean the block never ran out of
  // passes.
  for (t = 3; t < 10 && run.Step(t); t += 0.05) {
  }
  EXPECT_LT(t, 10) << "the outer block of the second loop runs out";
  EXPECT_EQ(taps, 3) << "the first block stopped as soon as its condition held";
  EXPECT_EQ(inner, 6) << "two inner passes on each outer pass";
  EXPECT_EQ(run.failure(), "s.txt:10: until taps > 100\n  still taps 3 after 3 passes");
}

TEST(LaunchFlags, ParseAndRefuse) {
  LaunchOptions o;
  std::string err;
  ASSERT_TRUE(ParseLaunchOptions({"--headless", "--seconds", "3", "--scene", "game", "--lang", "ru", "--seed", "7",
                                  "--prefs", "p.db", "--offline", "--size", "2400x1080"},
                                 o, err));
  EXPECT_TRUE(o.headless);
  EXPECT_DOUBLE_EQ(o.seconds, 3);
  EXPECT_EQ(o.scene, "game");
  EXPECT_EQ(*o.seed, 7u);
  EXPECT_EQ(o.width, 2400);
  EXPECT_EQ(o.height, 1080);
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  // A word starting with "--" is not taken as a value, so "--prefs --headless" lacks one, while
  // "-3" is taken and then refused as a number. A size with one side missing, zero or too large
  // gets the same message.
  for (const Case& c : {Case{{"--fly"}, "unknown option '--fly'"},
                        Case{{"--scene", "moon"}, "--scene must be menu or game"},
                        Case{{"--seconds"}, "--seconds needs a value"},
                        Case{{"--seconds", "x"}, "--seconds needs a number"},
                        Case{{"--lang", "de"}, "--lang must be en or ru"},
                        Case{{"--seed", "-3"}, "--seed needs a whole number"},
                        Case{{"--prefs", "--headless"}, "--prefs needs a value"},
                        Case{{"--prefs", ""}, "--prefs needs a value"},
                        Case{{"--script", ""}, "--script needs a value"},
                        Case{{"--screenshot", "--fps"}, "--screenshot needs a value"},
                        Case{{"--size", "2400"}, "--size needs WIDTHxHEIGHT"},
                        Case{{"--size", "0x0"}, "--size needs WIDTHxHEIGHT"},
                        Case{{"--size", "99999x1080"}, "--size needs WIDTHxHEIGHT"}}) {
    LaunchOptions bad;
    EXPECT_FALSE(ParseLaunchOptions(c.args, bad, err));
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
  }
}

TEST(LaunchFlags, FilesMustGoIntoFoldersThatExist) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder; the removal below clears what an earlier run with the same id left.
  const fs::path dir = fs::temp_directory_path() / ("vigil_flags_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  { std::ofstream(dir / "plain") << "x"; }
  const std::string d = dir.string();
  struct Case {
    std::vector<std::string> args;
    const char* err;  // nullptr: accepted
  };
  // A bare file name has no folder to check and is accepted. A missing folder and a plain file
  // used as a folder get different messages, matched in part because the temporary path varies.
  for (const Case& c : {Case{{"--prefs", d + "/p.sqlite", "--screenshot", d + "/shot.png"}, nullptr},
                        Case{{"--prefs", "p.sqlite", "--screenshot", "shot.png"}, nullptr},
                        Case{{"--prefs", d + "/missing/p.sqlite"}, "the folder '"},
                        Case{{"--screenshot", d + "/missing/deeper/shot.png"}, "/missing/deeper' does not exist"},
                        Case{{"--prefs", d + "/plain/p.sqlite"}, "/plain' is not a folder"}}) {
    SCOPED_TRACE(c.args[1]);
    LaunchOptions o;
    std::string err;
    EXPECT_EQ(ParseLaunchOptions(c.args, o, err), c.err == nullptr) << err;
    if (c.err) {
      EXPECT_NE(err.find(c.err), std::string::npos) << err;
    }
  }
  EXPECT_FALSE(fs::exists(dir / "missing")) << "a refused path must not leave folders behind";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vigil
