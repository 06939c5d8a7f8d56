// Mission data files: every fault names the file and the field and leaves the record as it
// was; the shipped missions read cleanly, with every dialog and tip a real text key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/missions/GlobalQuestsData.h"

namespace vigil::test {
namespace {

// Feeds mission JSON to GlobalQuestsData::FromJsonText and checks what comes back through its
// three outputs: the record, the error text and the optional warning list. A fault in structure,
// type or range makes the call return false with one exact message, while a dialog or tip key that
// names no text only adds a warning. Stage lookups are then tested on a record built by hand, and
// lastly the two shipped files go through both the reader and the lookups.
TEST(QuestDataTest, FaultsNameTheFileAndTheField) {
  // The fields of one valid stage without the braces, so a case can close it as it is or append a
  // field. As stage 0 it reads without fault, which is why the next stage's missing field must be
  // reported as Stages[1].
  const std::string ok = R"("QuestId":0,"Id":0,"EventType":"EnemyDead","EventsCount":1)";
  struct Case {
    std::string text, message;
  } cases[] = {
      {"[[[[",
       "m.json:1:5: syntax error while parsing value - unexpected end of input; expected '[', '{', "
       "or a literal"},
      {R"({"Reward":{"Gold":1,"Exp":1},"Stages":[]})", "m.json: QuestName: missing"},
      {R"({"QuestName":"Q9Name","Reward":{"Gold":1,"Exp":1},"Stages":[]})",
       "m.json: QuestName: 'Q9Name' is no text key"},
      {R"({"QuestName":999,"Reward":{"Gold":1,"Exp":1},"Stages":[]})",
       "m.json: QuestName: no text key has this number"},
      {R"({"QuestName":"Q1Name","Stages":[]})", "m.json: Reward: missing"},
      {R"({"QuestName":"Q1Name","Reward":{"Gold":1.5,"Exp":1},"Stages":[]})",
       "m.json: Reward.Gold: expected a whole number"},
      {R"({"QuestName":"Q1Name","Reward":{"Gold":1,"Exp":1},"Stages":{}})",
       "m.json: Stages: expected a list, got object"},
      {R"({"QuestName":"Q1Name","Reward":{"Gold":1,"Exp":1},"Stages":[{)" + ok +
           R"(},{"QuestId":0,"Id":1,"EventType":"X"}]})",
       "m.json: Stages[1].EventsCount: missing"},
      {R"({"QuestName":"Q1Name","Reward":{"Gold":1,"Exp":1},"Stages":[{)" + ok +
           R"(,"Tip":"Q1S1Tip"}]})",
       "m.json: Stages[0].Tip: unknown field"},
      {R"({"QuestName":"Q1Name","Reward":{"Gold":1,"Exp":1},"Stages":[{"QuestId":0,"Id":"0","EventType":"X","EventsCount":1}]})",
       "m.json: Stages[0].Id: expected a whole number, got string"},
      // Numbers no mission can mean.
      {R"({"QuestName":"Q1Name","Reward":{"Gold":-1,"Exp":1},"Stages":[]})",
       "m.json: Reward.Gold: number out of range 0..1000000"},
      {R"({"QuestName":"Q1Name","Reward":{"Gold":1,"Exp":2000000000},"Stages":[]})",
       "m.json: Reward.Exp: number out of range 0..1000000"},
      {R"({"QuestName":"Q1Name","Reward":{"Gold":1,"Exp":1},"Stages":[{"QuestId":0,"Id":0,"EventType":"X","EventsCount":-5}]})",
       "m.json: Stages[0].EventsCount: number out of range 0..10000"},
      {R"({"QuestName":"Q1Name","Reward":{"Gold":1,"Exp":1},"Stages":[{"QuestId":-1,"Id":0,"EventType":"X","EventsCount":1}]})",
       "m.json: Stages[0].QuestId: number out of range 0..10000"},
      // A number too small for a double would read as 0.
      {R"({"QuestName":"Q1Name","Reward":{"Gold":1e-999,"Exp":1},"Stages":[]})",
       "m.json:1:40: field 'Reward.Gold': number out of range '1e-999' (too small: it would read "
       "as 0)"},
  };
  for (const Case& c : cases) {
    GlobalQuestsData data;
    // No case's text holds a Gold of 7, so a reader that stored fields before it had checked the
    // whole file would show up in the last check of the loop.
    data.Reward.Gold = 7;
    std::string err;
    EXPECT_FALSE(GlobalQuestsData::FromJsonText(c.text, "m.json", data, err)) << c.text;
    EXPECT_EQ(err, c.message) << c.text;
    EXPECT_EQ(data.Reward.Gold, 7) << "a faulty file changed the record: " << c.text;
  }
}

TEST(QuestDataTest, AKeyThatIsNoTextIsReportedAndTheStageKeepsTheRest) {
  // One character means "none" and is no fault; two or more must name a key.
  const std::string text = R"({"QuestName":28,"Reward":{"Gold":5,"Exp":6},"Stages":[
      {"QuestId":0,"Id":0,"DialogText":"-","TipText":"Q1S1Tup","EventType":"FightButton","EventsCount":1}]})";
  GlobalQuestsData data;
  std::string err;
  std::vector<std::string> warnings;
  // The mistyped tip key must not fail the file: the call still returns true, and err is printed
  // only if it does not.
  ASSERT_TRUE(GlobalQuestsData::FromJsonText(text, "m.json", data, err, &warnings)) << err;
  // One warning, not two: the dialog text "-" adds none. ASSERT stops here on an empty list,
  // before warnings[0] is read.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "m.json: Stages[0].TipText: 'Q1S1Tup' is no text key; the stage shows none");
  // QuestName was given as the number 28, so a key may be written as its number as well as by
  // name.
  EXPECT_EQ(data.QuestName, LocalizationManager::TextItems::Q1Name);
  EXPECT_EQ(data.Stages.at(0).EventType, "FightButton");
}

TEST(QuestDataTest, StagesAreFoundByMissionAndIdFirstInArrayOrder) {
  GlobalQuestsData data;
  // Each entry starts with the mission, then the stage id; the last two share mission 0 and id 1
  // on purpose.
  data.Stages = {{0, 0, "", "", "A", 1},
                 {1, 0, "", "", "B", 1},
                 {0, 1, "", "", "C", 1},
                 {0, 1, "", "", "D", 1}};
  // Entries are counted, not distinct ids: A, C and D make 3 although C and D have the same id.
  EXPECT_EQ(data.GetStagesCount(0), 3);
  EXPECT_EQ(data.GetStagesCount(1), 1);
  EXPECT_EQ(data.GetStageData(0, 1)->EventType, "C");
  // Mission comes first in the call; with the arguments swapped this would find C.
  EXPECT_EQ(data.GetStageData(1, 0)->EventType, "B");
  // Id 2 is below the count of 3 yet no stage has it, so callers must be ready for null.
  EXPECT_EQ(data.GetStageData(0, 2), nullptr);
}

TEST(QuestDataTest, TheShippedMissionsReadCleanly) {
  const std::filesystem::path dir = std::filesystem::path(VIGIL_ASSETS_DIR) / "missions";
  const char* files[] = {"mission1.json", "mission2.json"};
  // The position in the list is also the mission id that the file's stages must carry.
  for (int q = 0; q < 2; ++q) {
    std::ifstream in(dir / files[q]);
    std::stringstream text;
    text << in.rdbuf();
    GlobalQuestsData data;
    std::string err;
    std::vector<std::string> warnings;
    ASSERT_TRUE(GlobalQuestsData::FromJsonText(text.str(), files[q], data, err, &warnings)) << err;
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    const int n = data.GetStagesCount(q);
    // GetStagesCount counts only stages of mission q, so one stage with another QuestId makes n
    // smaller than the list.
    EXPECT_EQ(n, static_cast<int>(data.Stages.size()))
        << files[q] << ": a stage of another mission";
    // With n stages in all and each id from 0 to n-1 found, no id can be missing or used twice.
    for (int id = 0; id < n; ++id) {
      const StageData* s = data.GetStageData(q, id);
      ASSERT_NE(s, nullptr) << files[q] << ": no stage " << id;
      // The reader accepts 0 here, since its range is 0..10000, so a shipped stage needs this
      // stricter check.
      EXPECT_GT(s->EventsCount, 0) << files[q] << " stage " << id;
      for (const std::string* key : {&s->DialogText, &s->TipText}) {
        LocalizationManager::TextItems item;
        EXPECT_TRUE(key->size() < 2 || LocalizationManager::TryParseTextItem(*key, item)) << *key;
      }
    }
    // Zero is within the reader's range for rewards too, and would load without a warning.
    EXPECT_GT(data.Reward.Gold, 0);
    EXPECT_GT(data.Reward.Exp, 0);
  }
}

}  // namespace
}  // namespace vigil::test
