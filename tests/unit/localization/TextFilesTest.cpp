/*
 * Checks that the game's text files load completely or change nothing, and that each fault is
 * reported by file and key. The helpers build a full text file from the game's own key list, so a
 * test spoils one spot and can predict the message exactly. Files go into a scratch folder that an
 * Assets object reads; the results come back through LocalizationManager's static tables, an error
 * list or the log. Because those tables and the language override outlive a test, the fixture sets
 * the language before each one and reloads the game's texts after it.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/LaunchOptions.h"
#include "game/GameTexts.h"
#include "game/interface/LocalizationManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "unit/prefs/TempDir.h"

namespace vigil {
namespace {

namespace fs = std::filesystem;
using Items = LocalizationManager::TextItems;
using Table = std::array<std::string, LocalizationManager::TextItemCount>;

// A text file with every key but `skip`, one a line, each text "<lang> <name>", after the
// `extra` entries ("\"Key\": value") on the lines from 2 on.
std::string TextFile(const std::string& lang, const std::vector<std::string>& extra = {},
                     const std::string& skip = "") {
  // The extras come first, so an extra with a known key makes the generated entry the repeat. To
  // replace a key's text instead, pass the same key as `skip` too; otherwise the file holds it
  // twice.
  std::vector<std::string> entries = extra;
  for (int i = 0; i < LocalizationManager::TextItemCount; ++i) {
    const std::string name(LocalizationManager::ItemName(static_cast<Items>(i)));
    if (name != skip) entries.push_back("\"" + name + "\": \"" + lang + " " + name + "\"");
  }
  std::string s = "{";
  // The comma closes the previous line, so entry i stands on line i + 2 and its key starts at
  // column 3. The line and column numbers expected below rest on this layout.
  for (size_t i = 0; i < entries.size(); ++i) s += (i ? ",\n  " : "\n  ") + entries[i];
  return s + "\n}\n";
}

// Matches a part of a message, so a test can leave out the line and column that stand between file
// and key.
bool Has(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// Each message ends in a newline and an empty list gives an empty string, so comparing the result
// checks the number, order and wording of the messages at once.
std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The stream is a temporary: it closes at the end of the statement, so the text is on disk before
// a load reads it. Binary mode keeps "\n" as one byte on every platform.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Every test here may load other tables; the game's own are back for the next test.
class TextFilesTest : public ::testing::Test {
 protected:
  // GetText answers in the device's language, so without this the expected texts would depend on
  // the machine running the tests.
  void SetUp() override { Device::OverrideLanguage("en"); }
  void TearDown() override {
    Device::OverrideLanguage("");
    std::vector<std::string> errors;
    // TearDown also runs after a failed ASSERT in the test body, so a test that stops halfway
    // still doesn't leave texts such as "en Evil" behind.
    ASSERT_TRUE(LocalizationManager::Load(Assets(VIGIL_ASSETS_DIR), errors)) << Lines(errors);
  }
  test::TempDir dir;
};

TEST_F(TextFilesTest, AWholeFileFillsTheTable) {
  Table table;
  std::vector<std::string> errors;
  ASSERT_TRUE(LocalizationManager::ReadTable(TextFile("xx"), "text/xx.json", table, errors))
      << Lines(errors);
  EXPECT_TRUE(errors.empty());
  // Each generated text carries its own key name, so a text stored under a neighbouring key would
  // show here.
  EXPECT_EQ(table[static_cast<size_t>(Items::TapToBegin)], "xx TapToBegin");
  EXPECT_EQ(table[static_cast<size_t>(Items::Evil)], "xx Evil");
  EXPECT_EQ(table[static_cast<size_t>(Items::TipFightFirst)], "xx TipFightFirst");
}

TEST_F(TextFilesTest, EachFaultOfAFileIsNamedByFileAndKeyAndNothingIsRead) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> expected;  // parts of the messages, one each
  };
  const Case cases[] = {
      {"a key left out",
       TextFile("xx", {}, "Pause"),
       {"text/xx.json: 'Pause': missing (every key needs a text in every file)"}},
      {"a key the game does not know",
       TextFile("xx", {"\"Pasue\": \"PAUSE\""}),
       {"text/xx.json: 'Pasue': no such text key"}},
      {"a key given twice",
       TextFile("xx", {"\"Evil\": \"first\""}),
       {"text/xx.json:", ": 'Evil': given twice"}},
      {"a number for a text",
       TextFile("xx", {"\"Good\": 10"}, "Good"),
       {"text/xx.json: 'Good': expected a string, got number"}},
      {"an empty text",
       TextFile("xx", {"\"Menu\": \"\""}, "Menu"),
       {"text/xx.json: 'Menu': empty text"}},
      {"a list, not an object",
       "[\"Tap to begin\"]",
       {"text/xx.json: expected one object of texts by key name, got array"}},
      {"a broken file", "{\n  \"Pause\": \"PAUSE\",\n", {"text/xx.json:3:"}},
  };
  for (const Case& c : cases) {
    Table table;
    // A marker in every slot makes even one text written before the fault was found visible.
    table.fill("before");
    std::vector<std::string> errors;
    EXPECT_FALSE(LocalizationManager::ReadTable(c.text, "text/xx.json", table, errors)) << c.what;
    for (const std::string& part : c.expected)
      EXPECT_TRUE(Has(errors, part)) << c.what << ": no '" << part << "' in\n" << Lines(errors);
    // ASSERT stops at the first changed slot instead of failing once for each key.
    for (const std::string& t : table) ASSERT_EQ(t, "before") << c.what;
  }
  // A misspelling names both ends: the unknown name and the key it left without a text.
  Table table;
  std::vector<std::string> errors;
  const std::string misspelt = TextFile("xx", {"\"Q1S1Tpi\": \"tip\""}, "Q1S1Tip");
  EXPECT_FALSE(LocalizationManager::ReadTable(misspelt, "text/xx.json", table, errors));
  EXPECT_EQ(errors.size(), 2u) << Lines(errors);
  EXPECT_TRUE(Has(errors, "text/xx.json: 'Q1S1Tpi': no such text key")) << Lines(errors);
  EXPECT_TRUE(Has(errors, "text/xx.json: 'Q1S1Tip': missing")) << Lines(errors);
}

TEST_F(TextFilesTest, ARepeatedKeyIsNamedAtTheLineOfItsRepeat) {
  Table table;
  std::vector<std::string> errors;
  // The first TapToBegin on line 2, the repeat on line 3.
  const std::string text = TextFile("xx", {"\"TapToBegin\": \"first\""});
  EXPECT_FALSE(LocalizationManager::ReadTable(text, "text/xx.json", table, errors));
  EXPECT_EQ(Lines(errors), "text/xx.json:3:3: 'TapToBegin': given twice\n");
}

TEST_F(TextFilesTest, ALoadTakesBothFilesOrNeither) {
  // One Assets object serves all the loads below while the files change under it, so each load has
  // to read the folder afresh.
  const Assets assets(dir.path().string());
  // Russian missing a key: neither table changes, and the fault names the Russian file.
  Write(dir.path() / "text/en.json", TextFile("en"));
  Write(dir.path() / "text/ru.json", TextFile("ru", {}, "Q2Name"));
  std::vector<std::string> errors;
  EXPECT_FALSE(LocalizationManager::Load(assets, errors));
  EXPECT_EQ(Lines(errors),
            "text/ru.json: 'Q2Name': missing (every key needs a text in every file)\n");
  // The English file is whole and would give "en Resume"; still reading "RESUME" shows it was not
  // taken alone.
  EXPECT_EQ(LocalizationManager::GetText(Items::Resume), "RESUME");
  // The language switch takes effect at the next GetText, with no load in between.
  Device::OverrideLanguage("ru");
  EXPECT_EQ(LocalizationManager::GetText(Items::Resume), "ДАЛЕЕ");

  // A file that is not there is named as an asset.
  fs::remove(dir.path() / "text/ru.json");
  // The messages are compared as a whole, so those of the previous load must go first.
  errors.clear();
  EXPECT_FALSE(LocalizationManager::Load(assets, errors));
  EXPECT_EQ(Lines(errors), "assets/text/ru.json: cannot open\n");
  EXPECT_EQ(LocalizationManager::GetText(Items::Resume), "ДАЛЕЕ");

  // Both whole: both taken.
  Write(dir.path() / "text/ru.json", TextFile("ru"));
  errors.clear();
  ASSERT_TRUE(LocalizationManager::Load(assets, errors)) << Lines(errors);
  EXPECT_EQ(LocalizationManager::GetText(Items::Resume), "ru Resume");
  Device::OverrideLanguage("en");
  EXPECT_EQ(LocalizationManager::GetText(Items::Resume), "en Resume");
}

TEST_F(TextFilesTest, TheGamesOwnTextsAndTheirUsesPassTheStartCheck) {
  std::vector<std::string> errors;
  EXPECT_TRUE(LocalizationManager::Load(Assets(VIGIL_ASSETS_DIR), errors)) << Lines(errors);
  EXPECT_TRUE(errors.empty()) << Lines(errors);
  EXPECT_TRUE(LocalizationManager::Loaded());
  std::vector<std::string> findings;
  // Runs over the game's real content: a mission, scene or template there that uses an unknown key
  // fails this test, with the finding printed.
  CheckTextUses(Assets(VIGIL_ASSETS_DIR, VIGIL_GENERATED_ASSETS_DIR), findings);
  EXPECT_TRUE(findings.empty()) << Lines(findings);
}

TEST_F(TextFilesTest, MissionsAndLabelsThatNameNoKeyAreFoundByFileAndKey) {
  // Only Q1S9Tip is a fault here. The second stage's "-" and empty tip must pass without a
  // finding.
  Write(dir.path() / "missions/mission1.json", R"({"QuestName": "Q1Name",
    "Reward": {"Gold": 1, "Exp": 1},
    "Stages": [{"QuestId": 0, "Id": 0, "DialogText": "Q1S1Text", "TipText": "Q1S9Tip",
                "EventType": "FightButton", "EventsCount": 1},
               {"QuestId": 0, "Id": 1, "DialogText": "-", "TipText": "",
                "EventType": "FightButton", "EventsCount": 1}]})");
  Write(dir.path() / "missions/mission2.json",
        R"({"QuestName": "Q9Name", "Reward": {"Gold": 1, "Exp": 1}, "Stages": []})");
  // Valid numbers run from 0 to 63, so 99 is reported and 63, the last key, is not. A label
  // without a TextItem is not reported either.
  Write(dir.path() / "scenes/menu.json", R"({"objects": [{"name": "Canvas", "children": [
    {"name": "Title", "components": [{"type": "Text"}, {"type": "TextLocalization", "TextItem": 99}]},
    {"name": "Fine", "components": [{"type": "TextLocalization", "TextItem": 63}]},
    {"name": "Default", "components": [{"type": "TextLocalization"}]}]}]})");
  // The bad label sits in a patch on a nested template, so its path joins the instance's name and
  // the patch's path: Panel/Ok/Label. "Pause" is a real key name, but the field takes a number, so
  // it is a finding as well.
  Write(dir.path() / "templates/ui/panel.json", R"({"objects": [{"name": "Panel", "children": [
    {"template": "templates/ui/button.json", "name": "Ok",
     "patch": [{"path": "Label", "components": [{"type": "TextLocalization", "TextItem": -1}]}]},
    {"name": "Named", "components": [{"type": "TextLocalization", "TextItem": "Pause"}]}]}]})");
  Write(dir.path() / "templates/broken.json", "{\"objects\": [");

  std::vector<std::string> findings;
  CheckTextUses(Assets(dir.path().string()), findings);
  // The order matters: missions, scenes, then templates, by path within each folder and by
  // position within a file.
  const std::vector<std::string> expected = {
      "missions/mission1.json: Stages[0].TipText: 'Q1S9Tip' is no text key; the stage shows none",
      "missions/mission2.json: QuestName: 'Q9Name' is no text key; the mission does not run",
      "scenes/menu.json: object 'Canvas/Title': TextLocalization.TextItem 99 is no text key "
      "(0..63); the label reads \"\"",
      "templates/broken.json:1:14: syntax error",
      "templates/ui/panel.json: object 'Panel/Ok/Label': TextLocalization.TextItem -1 is no "
      "text key (0..63); the label reads \"\"",
      "templates/ui/panel.json: object 'Panel/Named': TextLocalization.TextItem expected a text "
      "key number, got string",
  };
  // Equal sizes are asserted first because the loop indexes both lists.
  ASSERT_EQ(findings.size(), expected.size()) << Lines(findings);
  // rfind from position 0 is a prefix test, so a finding may go on with more detail, as a parser's
  // message can.
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(findings[i].rfind(expected[i], 0), 0u) << findings[i];
}

TEST_F(TextFilesTest, AtStartBadTextsStopTheGameAndBadUsesAreLogged) {
  const Assets assets(dir.path().string());
  Write(dir.path() / "text/en.json", TextFile("en"));
  Write(dir.path() / "text/ru.json", TextFile("ru", {"\"Evil\": \"Злой\""}));
  std::vector<std::string> faults;
  EXPECT_FALSE(LoadGameTexts(assets, faults));
  ASSERT_EQ(faults.size(), 1u) << Lines(faults);
  EXPECT_NE(faults[0].find("text/ru.json:"), std::string::npos);
  EXPECT_NE(faults[0].find("'Evil': given twice"), std::string::npos);
  // The whole English file was not taken either: it would give "en Evil".
  EXPECT_EQ(LocalizationManager::GetText(Items::Evil), "Evil");

  // The app stops before it opens anything, naming the fault.
  {
    LaunchOptions o;
    std::string err;
    ASSERT_TRUE(ParseLaunchOptions({"--assets", dir.path().string(), "--headless"}, o, err)) << err;
    ::testing::internal::CaptureStderr();
    // The captured stderr is fetched right after the run, before the checks, so their own output
    // is not mixed in.
    const int status = RunApp(o, "vigil");
    const std::string text = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_NE(text.find("'Evil': given twice"), std::string::npos) << text;
    EXPECT_NE(text.find("the texts did not load"), std::string::npos) << text;
  }

  // Whole texts and a label numbering no key: the texts load, the label is logged.
  Write(dir.path() / "text/ru.json", TextFile("ru"));
  // 64 is one past the last key, the smallest number that is too large.
  Write(
      dir.path() / "scenes/game.json",
      R"({"objects": [{"name": "Hud", "components": [{"type": "TextLocalization", "TextItem": 64}]}]})");
  // Drops earlier log lines, so the match below can only come from this load.
  Log::ClearRing();
  faults.clear();
  EXPECT_TRUE(LoadGameTexts(assets, faults)) << Lines(faults);
  // A bad label is no fault: it goes to the log alone and the load still succeeds.
  EXPECT_TRUE(faults.empty());
  EXPECT_TRUE(Log::Contains("texts: scenes/game.json: object 'Hud': TextLocalization.TextItem 64"));
  EXPECT_EQ(LocalizationManager::GetText(Items::Evil), "en Evil");
}

}  // namespace
}  // namespace vigil
