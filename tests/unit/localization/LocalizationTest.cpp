/*
 * Checks the text table in English and Russian and the components that put its texts on screen.
 * The language comes from the device override or, without one, from the locale variables; GetText
 * looks a key up in that language, and labels and wall lettering pick their version when they
 * start or are enabled. The override outlives a single call, so the fixture sets English before a
 * test and takes it back after, and a test that needs Russian switches before it loads or enables
 * anything. Small UTF-8 helpers count, decode and page the mission intros by character instead of
 * by byte.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/ui/Text.h"
#include "game/interface/HudDump.h"
#include "game/interface/LocalizationManager.h"
#include "support/TestEngine.h"

namespace vigil {
namespace {

using Items = LocalizationManager::TextItems;

// Unicode code points of a UTF-8 string: what the player counts as characters.
size_t CodePoints(const std::string& s) {
  // Continuation bytes have the form 10xxxxxx and are skipped, so each character counts once, at
  // its lead byte: "Злой" is 8 bytes and gives 4.
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The limit counts characters before the dots are added, so a cut page can reach limit + 2. With
// limit 8, "one two three" has its last blank at index 7 and gives "one two..." and "three". The
// blank at the cut is dropped, and the last page carries no dots.
std::vector<std::u32string> Pages(const std::u32string& text, size_t limit) {
  // The dialog window's paging: cut at the last blank within `limit`, add "...".
  std::vector<std::u32string> pages;
  std::u32string rest = text;
  while (rest.size() > limit) {
    const size_t blank = rest.substr(0, limit).rfind(U' ');
    // Without a blank there is no place to cut, and the remainder stays whole even though it is
    // over the limit. Going on would never end: npos + 1 wraps to 0 and rest would stay the same.
    if (blank == std::u32string::npos) break;
    pages.push_back(rest.substr(0, blank) + U"...");
    rest = rest.substr(blank + 1);
  }
  pages.push_back(rest);
  return pages;
}

// Expects well-formed UTF-8, since the lead byte alone decides how many bytes are taken.
std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // Keeps the payload bits of the lead byte; each following byte adds six more. For "Д" (D0 94)
    // len is 2 and the mask 0x1F, so 0x10 shifted by six and joined with 0x14 gives 0x414.
    char32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
    for (int k = 1; k < len; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

// Every test starts in English whatever the machine's locale is, and the override is taken back so
// that it does not reach tests outside this fixture.
class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override { Device::OverrideLanguage("en"); }
  void TearDown() override { Device::OverrideLanguage(""); }
};

// Sets the locale variables the system language is read from, and puts them back.
class LocaleEnvironment {
 public:
  // All four variables get the same value, so one already set on the machine cannot outweigh the
  // locale under test.
  explicit LocaleEnvironment(const char* locale) {
    for (const char* name : kNames) {
      const char* old = std::getenv(name);
      // The old value is copied because setenv may invalidate the pointer getenv returned. An
      // empty optional records that the variable was not set, which differs from being set to an
      // empty text.
      _saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(name, locale, 1);
    }
  }
  ~LocaleEnvironment() {
    for (const auto& [name, value] : _saved) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        // A variable that did not exist before is removed again, not left behind empty.
        unsetenv(name);
      }
    }
  }

 private:
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  // Holding bare name pointers is fine here: they point to the string literals in kNames, which
  // live as long as the program.
  std::vector<std::pair<const char*, std::optional<std::string>>> _saved;
};

TEST_F(LocalizationTest, RussianSystemsReadRussianAndEveryOtherLanguageEnglish) {
  struct Case {
    const char* locale;
    const char* resume;
  };
  // The fixture's English override would hide the locale variables, so it is lifted first.
  Device::OverrideLanguage("");
  for (const Case& c : {Case{"ru_RU.UTF-8", "ДАЛЕЕ"}, Case{"de_DE.UTF-8", "RESUME"},
                        Case{"en_GB.UTF-8", "RESUME"}}) {
    // Lives for one pass of the loop, so the variables are restored before the next locale is set.
    LocaleEnvironment env(c.locale);
    EXPECT_EQ(LocalizationManager::GetText(Items::Resume), c.resume) << c.locale;
  }
  // The launch flag's override wins over the system.
  LocaleEnvironment german("de_DE.UTF-8");
  Device::OverrideLanguage("ru");
  EXPECT_EQ(LocalizationManager::GetText(Items::Resume), "ДАЛЕЕ");
}

TEST_F(LocalizationTest, GoodAndEvilAreConsecutiveKeys) {
  EXPECT_EQ(static_cast<int>(Items::Good), 10);
  EXPECT_EQ(static_cast<int>(Items::Evil), 11);
  EXPECT_EQ(LocalizationManager::GetText(Items::Good), "Good");
  EXPECT_EQ(LocalizationManager::GetText(Items::Evil), "Evil");
  Device::OverrideLanguage("ru");
  EXPECT_EQ(LocalizationManager::GetText(Items::Good), "Добрый");
  EXPECT_EQ(LocalizationManager::GetText(Items::Evil), "Злой");
}

// A name's place in the list is its key's number. A key inserted in the middle would shift all
// later ones, and a scene that stores 26 for DialogNextButton would show another text; a new key
// therefore belongs at the end, here and in the enum.
TEST_F(LocalizationTest, KeysKeepTheirNamesAndNumbersAndAllHaveTexts) {
  // Mission data names the keys, scene data numbers them: both are pinned here.
  const std::vector<std::string> names = {"TapToBegin",
                                          "Loading",
                                          "Pause",
                                          "Resume",
                                          "Menu",
                                          "Settings",
                                          "MissionsCompleted",
                                          "EnemiesKilled",
                                          "CivilianKilled",
                                          "Status",
                                          "Good",
                                          "Evil",
                                          "Sound",
                                          "Music",
                                          "Wasted",
                                          "PlayerKilled",
                                          "Restart",
                                          "HiddenObjects",
                                          "HiddenObjectsNotice",
                                          "Bonus",
                                          "ArmorPanelText",
                                          "WatchButton",
                                          "NoInternetText",
                                          "NoAdsText",
                                          "ArmorBonusNotice",
                                          "NewMissionsNotice",
                                          "DialogNextButton",
                                          "TipJoystick",
                                          "Q1Name",
                                          "Q1S1Text",
                                          "Q1S1Tip",
                                          "NewMissionNoticeTitle",
                                          "Revive",
                                          "MissionFailedTitle",
                                          "MissionFailedText",
                                          "MissionDeadTitle",
                                          "MissionDeadText",
                                          "MissionComplete",
                                          "RewardVideoOffer",
                                          "QuestZoneBorderWarning",
                                          "Q1S2Tip",
                                          "Q1S3Tip",
                                          "Q1S5Tip",
                                          "Q1S6Tip",
                                          "Q1S7Tip",
                                          "Q2Name",
                                          "Q2S1Text",
                                          "Q2S1Tip",
                                          "Q2S2Text",
                                          "LookSensitivity",
                                          "ArrangeControls",
                                          "ArrangeHint",
                                          "ArrangeMirror",
                                          "ArrangeReset",
                                          "ArrangeDone",
                                          "ControlsWalking",
                                          "ControlsAiming",
                                          "ControlsFighting",
                                          "AdvertNote",
                                          "SecondsCountdown",
                                          "CityEdgeNotice",
                                          "TipLandFirst",
                                          "TipLeaveAimFirst",
                                          "TipFightFirst"};
  // Stops the test on a mismatch, because the loop below indexes names up to TextItemCount.
  ASSERT_EQ(names.size(), static_cast<size_t>(LocalizationManager::TextItemCount));
  for (int i = 0; i < LocalizationManager::TextItemCount; ++i) {
    const auto item = static_cast<Items>(i);
    const std::string& name = names[static_cast<size_t>(i)];
    EXPECT_EQ(LocalizationManager::ItemName(item), name);
    // Already the right answer for key 0, so for that key only the returned true shows that the
    // name was parsed.
    Items parsed = Items::TapToBegin;
    EXPECT_TRUE(LocalizationManager::TryParseTextItem(name, parsed)) << name;
    EXPECT_EQ(parsed, item) << name;
    Device::OverrideLanguage("en");
    const std::string en = LocalizationManager::GetText(item);
    Device::OverrideLanguage("ru");
    const std::string ru = LocalizationManager::GetText(item);
    EXPECT_FALSE(en.empty()) << name;
    EXPECT_FALSE(ru.empty()) << name;
    EXPECT_NE(en, ru) << name << ": the Russian table holds the English text";
  }
  // Names are matched with their case, and a failed parse leaves the output alone. Menu is number
  // 4, so a parser that reset the output to 0 would be noticed.
  Items untouched = Items::Menu;
  EXPECT_FALSE(LocalizationManager::TryParseTextItem("q1s1text", untouched));
  EXPECT_EQ(untouched, Items::Menu);
}

TEST_F(LocalizationTest, AKeyOutsideTheTableIsLoggedAndEmpty) {
  // Empties the ring so that a message from an earlier test cannot satisfy the check below.
  Log::ClearRing();
  // The count itself is the first number past the last key; -1 tests the other end.
  constexpr int past = LocalizationManager::TextItemCount;
  EXPECT_EQ(LocalizationManager::GetText(static_cast<Items>(past)), "");
  EXPECT_EQ(LocalizationManager::GetText(static_cast<Items>(-1)), "");
  EXPECT_TRUE(Log::Contains("no text key " + std::to_string(past)));
  EXPECT_EQ(LocalizationManager::ItemName(static_cast<Items>(past)), "");
}

// Lengths are exact character counts, so any rewording of an intro needs its row changed too.
// Pages follow from the limit of 240: 279 characters need two, 83 fit on one.
TEST_F(LocalizationTest, MissionIntrosHaveTheirLengthsAndPageBetweenWords) {
  struct Case {
    Items item;
    const char* lang;
    size_t length;
    size_t pages;
  };
  const Case cases[] = {
      {Items::Q1S1Text, "en", 279, 2}, {Items::Q1S1Text, "ru", 310, 2},
      {Items::Q2S1Text, "en", 316, 2}, {Items::Q2S1Text, "ru", 336, 2},
      {Items::Q2S2Text, "en", 83, 1},  {Items::Q2S2Text, "ru", 81, 1},
  };
  for (const Case& c : cases) {
    Device::OverrideLanguage(c.lang);
    const std::string text = LocalizationManager::GetText(c.item);
    const std::string label = std::string(LocalizationManager::ItemName(c.item)) + " " + c.lang;
    EXPECT_EQ(CodePoints(text), c.length) << label;
    const std::u32string wide = Decode(text);
    // Two separate ways of counting must agree before the pages are judged; a decoding slip would
    // otherwise look like a paging fault.
    ASSERT_EQ(wide.size(), CodePoints(text)) << label;
    // A double blank lying across the limit would make the next page begin with a blank, since
    // only the one at the cut is dropped.
    EXPECT_EQ(wide.find(U"  "), std::u32string::npos) << label;
    const auto pages = Pages(wide, 240);
    ASSERT_EQ(pages.size(), c.pages) << label;
    for (const auto& page : pages) {
      // 240 characters of text and the three dots.
      EXPECT_LE(page.size(), 243u) << label;
      EXPECT_GT(page.size(), 40u) << label << ": a page that short reads like a mistake";
      EXPECT_NE(page.front(), U' ') << label;
    }
  }
  // The English first intro breaks after its 232nd character: 232 + "..." and then 46.
  Device::OverrideLanguage("en");
  // The blank at the cut belongs to neither page: 232 + 1 + 46 makes the 279 characters of the
  // table above.
  const auto pages = Pages(Decode(LocalizationManager::GetText(Items::Q1S1Text)), 240);
  EXPECT_EQ(pages[0].size(), 235u);
  EXPECT_EQ(pages[1].size(), 46u);
}

class SceneTextTest : public LocalizationTest {
 protected:
  // Any object by name, active or not.
  GameObject* Named(const std::string& name) const {
    // Goes through the engine's whole object list, where switched-off objects are found as well.
    // The first match wins; a miss records a failure and returns null.
    for (const auto& o : engine.objects()) {
      if (o->name() == name) return o.get();
    }
    ADD_FAILURE() << "no object " << name;
    return nullptr;
  }
  test::TestEngine engine;
};

// 26 is DialogNextButton. The scene is loaded anew for each language, as a label that has started
// keeps its text.
TEST_F(SceneTextTest, ALabelTakesItsTextWhenItStarts) {
  for (const char* lang : {"en", "ru"}) {
    Device::OverrideLanguage(lang);
    ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[{"name": "Next", "components": [
      {"type": "Text", "text": "placeholder"}, {"type": "TextLocalization", "TextItem": 26}]}]})",
                                         "test"));
    // Fetched again on each pass, because the label of the previous load went with its scene.
    Text* label = engine.Find("Next")->GetComponent<Text>();
    engine.Frame(0.02f);
    const std::string expected = std::string(lang) == "ru" ? "Далее" : "Next";
    EXPECT_EQ(label->text(), expected) << lang;
    // Set once: a later change of the system language leaves the label as it is.
    Device::OverrideLanguage(std::string(lang) == "ru" ? "en" : "ru");
    engine.Frame(0.02f);
    EXPECT_EQ(label->text(), expected) << lang;
  }
}

TEST_F(SceneTextTest, ALabelWithoutATextComponentIsReported) {
  // TextItem 2 is a valid key (Pause), so the missing Text component is the one thing left to
  // report.
  Log::ClearRing();
  ASSERT_TRUE(engine.LoadSceneFromJson(
      R"({"objects":[{"name": "Bare", "components": [{"type": "TextLocalization", "TextItem": 2}]}]})",
      "test"));
  engine.Frame(0.02f);
  EXPECT_TRUE(Log::Contains("TextLocalization on 'Bare'"));
}

// The scene starts with the wrong lettering for English, the English one off and the Russian one
// on, so the first two checks hold only if the wall switched both. No frame is run: the choice is
// made during the load and inside SetActive.
TEST_F(SceneTextTest, WallLetteringShowsTheVersionOfTheSystemLanguageOnEachEnable) {
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[
    {"name": "Wall", "components": [{"type": "WallTextLocalization",
      "_wallTextEn": {"ref": "en"}, "_wallTextRu": {"ref": "ru"}}]},
    {"name": "LetteringEn", "id": "en", "active": false},
    {"name": "LetteringRu", "id": "ru"}]})",
                                       "test"));
  GameObject* wall = Named("Wall");
  GameObject* en = Named("LetteringEn");
  GameObject* ru = Named("LetteringRu");
  EXPECT_TRUE(en->activeSelf());
  EXPECT_FALSE(ru->activeSelf());

  // The language changes while the wall is off, so the enabling that follows is what has to read
  // it.
  wall->SetActive(false);
  Device::OverrideLanguage("ru");
  wall->SetActive(true);
  EXPECT_FALSE(en->activeSelf());
  EXPECT_TRUE(ru->activeSelf());
}

// Drawn letters of a text, rich-text tags left out.
bool HasLatin(const std::string& text) {
  // The flag is raised before the letter test and lowered after it, so nothing between the
  // brackets counts: "<b>Да</b>" gives false, "<b>OK</b>" true. Walking bytes is enough, as every
  // byte of a Cyrillic letter in UTF-8 lies outside the ASCII range. A '<' that is never closed
  // hides the rest of the text.
  bool inTag = false;
  for (char c : text) {
    if (c == '<') inTag = true;
    if (!inTag && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return true;
    if (c == '>') inTag = false;
  }
  return false;
}

// Covers every key, so a Latin abbreviation or name in a Russian text fails here as well; only
// rich-text tags may hold Latin letters.
TEST_F(LocalizationTest, TheRussianTableHasNoLatinLetter) {
  Device::OverrideLanguage("ru");
  for (int i = 0; i < LocalizationManager::TextItemCount; ++i) {
    const auto item = static_cast<Items>(i);
    EXPECT_FALSE(HasLatin(LocalizationManager::GetText(item))) << LocalizationManager::ItemName(item);
  }
  EXPECT_NE(LocalizationManager::GetText(Items::MissionDeadText).find("при выполнении миссии"),
            std::string::npos);
}

// The advert covers the screen in a window only (a headless one ends at once), so its panel is
// read here: in a Russian run its title and its small line are Russian, as is the menu under it.
TEST_F(LocalizationTest, TheAdvertOverTheMenuReadsRussian) {
  // Must come before the scene is loaded, because labels take their text once, when they start.
  Device::OverrideLanguage("ru");
  test::TestEngine engine(VIGIL_ASSETS_DIR);
  ASSERT_TRUE(engine.LoadSceneNow("menu"));
  engine.Frame(0.02f);
  GameObject* panel = nullptr;
  // Looks through all objects because the panel may be switched off after the load; it is switched
  // on below.
  for (const auto& o : engine.objects())
    if (o->name() == "AdvertPanel") panel = o.get();
  ASSERT_NE(panel, nullptr);
  panel->SetActive(true);
  // Gives the labels on the panel, now active, a frame to start and take their texts before they
  // are read.
  engine.Frame(0.02f);
  // Compared with an empty text instead of tested for emptiness, so a failure prints what was
  // found.
  EXPECT_EQ(LatinLabels(engine), "");
  GameObject* note = engine.Find("AdvertNote");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->GetComponent<Text>()->text(), "реклама в игре");
}

}  // namespace
}  // namespace vigil
