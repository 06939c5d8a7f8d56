// Missions on a small world without a HUD: stages count only their own event, "Stage N" groups
// follow the current stage, a won mission stores the next id and the next run offers the next
// mission, a lost one is offered again, and data faults are logged while play goes on.
#include "unit/missions/MissionFixture.h"

namespace vigil::test {
namespace {

// Stands in for the zone warning, on whose object a failure's ending runs.
struct RoutineHost : Component {};

TEST_F(MissionTest, AStageCountsOnlyItsOwnEventAndOnlyWhileTheMissionRuns) {
  Write("missions/a.json",
        MissionFile("Q1Name", {Stage(0, 0, "EnemyDead", 3), Stage(0, 1, "FightButton", 1)}));
  Load(1, 2, {"missions/a.json"});
  Manager().OnEventOccurred("EnemyDead");  // free roaming: dropped
  Mission(0).Begin();
  EXPECT_TRUE(Manager().IsQuestActive());
  EXPECT_EQ(Mission(0).CurrentStage()->eventsLeft(), 3);
  EXPECT_TRUE(GroupOn(1, 1));
  EXPECT_FALSE(GroupOn(1, 2));
  for (const char* e : {"FightButton", "EnemyDead", "enemydead", "FightButton", "EnemyDead"})
    Manager().OnEventOccurred(e);
  EXPECT_EQ(Mission(0).CurrentStageId(), 0);
  EXPECT_EQ(Mission(0).CurrentStage()->eventsLeft(), 1);
  Manager().OnEventOccurred("EnemyDead");
  EXPECT_EQ(Mission(0).CurrentStageId(), 1);
  EXPECT_FALSE(GroupOn(1, 1));
  EXPECT_TRUE(GroupOn(1, 2));
}

TEST_F(MissionTest, GuardsKilledDuringTheLessonsCountForTheKillStagesThatFollow) {
  // Mission 1's shape: a guard can fall while the Attack and Block tips still show.
  Write("missions/a.json",
        MissionFile("Q1Name", {Stage(0, 0, "Attack", 1), Stage(0, 1, "Block", 1),
                               Stage(0, 2, "EnemyDead", 1), Stage(0, 3, "EnemyDead", 2),
                               Stage(0, 4, "Aim", 1)}));
  Load(1, 5, {"missions/a.json"});
  Mission(0).Begin();
  Manager().OnEventOccurred("EnemyDead");
  Manager().OnEventOccurred("Attack");
  Manager().OnEventOccurred("EnemyDead");
  EXPECT_EQ(Mission(0).CurrentStageId(), 1);
  Manager().OnEventOccurred("Block");
  // Both kills are spent: the one-kill stage is done at once, the next has one kill to go.
  EXPECT_EQ(Mission(0).CurrentStageId(), 3);
  EXPECT_EQ(Mission(0).CurrentStage()->eventsLeft(), 1);
  EXPECT_TRUE(GroupOn(1, 4));
  EXPECT_FALSE(GroupOn(1, 3));
  Manager().OnEventOccurred("EnemyDead");
  EXPECT_EQ(Mission(0).CurrentStageId(), 4);
  // Presses are not kept for later stages: the Aim stage waits for its own.
  EXPECT_EQ(Mission(0).CurrentStage()->eventsLeft(), 1);

  // Begun again, the mission keeps nothing from the last attempt.
  Manager().OnEventOccurred("EnemyDead");
  Mission(0).Begin();
  Manager().OnEventOccurred("Attack");
  Manager().OnEventOccurred("Block");
  EXPECT_EQ(Mission(0).CurrentStageId(), 2);
  EXPECT_EQ(Mission(0).CurrentStage()->eventsLeft(), 1);
}

TEST_F(MissionTest, AStageOfNoEventsNeverCompletes) {
  Write("missions/a.json",
        MissionFile("Q1Name", {Stage(0, 0, "EnemyDead", 0), Stage(0, 1, "EnemyDead", 1)}));
  Load(1, 2, {"missions/a.json"});
  Mission(0).Begin();
  for (int i = 0; i < 3; ++i) Manager().OnEventOccurred("EnemyDead");
  EXPECT_EQ(Mission(0).CurrentStageId(), 0);
  EXPECT_EQ(Mission(0).CurrentStage()->eventsLeft(), 0);
}

TEST_F(MissionTest, AGapInStageIdsIsLoggedAndTheMissionRunsTheStagesItHas) {
  // Two stages of mission 0 with the ids 0 and 2: ids 0 and 1 are looked up, 1 is missing.
  Write("missions/a.json",
        MissionFile("Q1Name", {Stage(0, 0, "EnemyDead", 1), Stage(0, 2, "FightButton", 1)}));
  Load(1, 3, {"missions/a.json"});
  EXPECT_TRUE(
      Log::Contains("QuestManager on 'Quests': missions/a.json: mission 0 has no stage with Id 1; "
                    "the mission runs without it"));
  ASSERT_EQ(Mission(0).Stages().size(), 1u);
  Mission(0).Begin();
  Manager().OnEventOccurred("EnemyDead");
  EXPECT_FALSE(GroupOn(1, 1));
  Run(2.1f);
  EXPECT_FALSE(Manager().IsQuestActive());
  EXPECT_EQ(QuestManager::CurrentQuestId(), 1);
}

TEST_F(MissionTest, AWonMissionStoresTheNextIdAndTheNextRunOffersTheNextMission) {
  Write("missions/a.json", MissionFile("Q1Name", {Stage(0, 0, "EnemyDead", 1)}));
  Write("missions/b.json", MissionFile("Q2Name", {Stage(1, 0, "EnemyDead", 1)}));
  Load(2, 1, {"missions/a.json", "missions/b.json"});
  Run(9.9f);
  EXPECT_EQ(Markers(), 0);
  Run(0.2f);
  ASSERT_EQ(Markers(), 1);
  EXPECT_TRUE(Mission(0).HasMarker());
  Mission(0).ShowQuestMarker();  // a second request shows no second marker
  Run(0.02f);
  EXPECT_EQ(Markers(), 1);

  Mission(0).Begin();
  Run(0.02f);
  EXPECT_EQ(Markers(), 0);
  EXPECT_TRUE(Obj("Zone1").activeSelf());
  Manager().OnEventOccurred("EnemyDead");
  EXPECT_EQ(QuestManager::CurrentQuestId(), 0) << "stored only once the mission has ended";
  Run(2.1f);
  EXPECT_EQ(QuestManager::CurrentQuestId(), 1);
  EXPECT_FALSE(Manager().IsQuestActive());
  EXPECT_FALSE(Obj("Zone1").activeSelf());
  EXPECT_EQ(Manager().GetCurrentQuestName(), LocalizationManager::TextItems::Q2Name);

  // A later run: only the second mission is offered.
  Load(2, 1, {"missions/a.json", "missions/b.json"});
  Run(10.1f);
  EXPECT_FALSE(Mission(0).HasMarker());
  EXPECT_TRUE(Mission(1).HasMarker());
  EXPECT_EQ(Markers(), 1);

  // With every mission won nothing is offered.
  QuestManager::SetCurrentQuestId(2);
  Load(2, 1, {"missions/a.json", "missions/b.json"});
  Run(12);
  EXPECT_EQ(Markers(), 0);
  Manager().OnEventOccurred("EnemyDead");  // dropped, nothing to count it
}

TEST_F(MissionTest,
       ALostMissionSwitchesItsStageOffAtOnceClearsItsObjectsLaterAndIsOfferedAgainFromTheStart) {
  Write("missions/a.json", MissionFile("Q1Name", {Stage(0, 0, "EnemyDead", 2)}));
  Load(1, 1, {"missions/a.json"}, R"(,{"name":"Warning"},{"name":"Spawned"})");
  Mission(0).Begin();
  Manager().OnEventOccurred("EnemyDead");
  Mission(0).AddTempStuff(&Obj("Spawned"));
  Mission(0).AddTempStuff(&Obj("Spawned"));
  GameObject& warning = Obj("Warning");
  // The zone warning's countdown ran out: the ending runs on the warning's object.
  ASSERT_TRUE(Obj("Zone1").activeSelf());
  auto* host = warning.AddComponent<RoutineHost>();
  host->StartRoutine(Mission(0).End(false, &warning));
  EXPECT_FALSE(GroupOn(1, 1));
  Run(1.9f);
  EXPECT_NE(engine->Find("Spawned"), nullptr);
  EXPECT_TRUE(Manager().IsQuestActive());
  Run(0.2f);
  EXPECT_EQ(engine->Find("Spawned"), nullptr);
  EXPECT_FALSE(warning.activeSelf());
  EXPECT_FALSE(Obj("Zone1").activeSelf());
  EXPECT_FALSE(Manager().IsQuestActive());
  EXPECT_EQ(QuestManager::CurrentQuestId(), 0);
  Run(10.1f);
  EXPECT_TRUE(Mission(0).HasMarker());

  // Begun again in the same scene, it counts from the start.
  Mission(0).Begin();
  EXPECT_EQ(Mission(0).CurrentStage()->eventsLeft(), 2);
  EXPECT_TRUE(GroupOn(1, 1));
}

TEST_F(MissionTest, DataFaultsAreLoggedAndPlayGoesOn) {
  // Two missions, one data file: the count fault; the second mission has no stages, so
  // beginning it does nothing and its marker stays.
  Write("missions/a.json", MissionFile("Q1Name", {Stage(0, 0, "EnemyDead", 1)}));
  Load(2, 1, {"missions/a.json"});
  EXPECT_TRUE(Log::Contains("Quest data count is not match."));
  EXPECT_TRUE(Mission(1).Stages().empty());
  QuestManager::SetCurrentQuestId(1);
  Mission(1).ShowQuestMarker();
  Mission(1).Begin();
  Run(0.1f);
  EXPECT_FALSE(Manager().IsQuestActive());
  EXPECT_TRUE(Mission(1).HasMarker());

  // An unreadable file and a malformed one: each named, the mission left without stages.
  Log::ClearRing();
  Write("missions/bad.json", R"({"QuestName":"Q1Name","Reward":{"Gold":1},"Stages":[]})");
  Load(2, 1, {"missions/none.json", "missions/bad.json"});
  EXPECT_TRUE(Log::Contains("QuestManager on 'Quests': assets/missions/none.json: cannot open"));
  EXPECT_TRUE(Log::Contains("QuestManager on 'Quests': missions/bad.json: Reward.Exp: missing"));
  EXPECT_TRUE(Mission(0).Stages().empty());
  EXPECT_TRUE(Mission(1).Stages().empty());
}

}  // namespace
}  // namespace vigil::test

namespace vigil::test {
namespace {

TEST_F(MissionTest, AMissionWithoutItsMarkerTemplateOrZoneSaysSoAndStillRuns) {
  Write("missions/a.json", MissionFile("Q1Name", {Stage(0, 0, "EnemyDead", 1)}));
  Load(1, 1, {"missions/a.json"});
  // The fixture's scene with both references cut: a manager without its marker template and a
  // mission without its zone.
  const std::string scene = R"({"objects":[{"name":"Quests","components":[{"type":"QuestManager",
      "_qData":["missions/a.json"]}],"children":[{"name":"Mission1","components":[{"type":"QuestBase","QuestId":0}],
      "children":[{"name":"Stage 1","active":false}]}]}]})";
  ASSERT_TRUE(engine->LoadSceneFromJson(scene, "bare"));
  Log::ClearRing();
  Mission(0).ShowQuestMarker();
  EXPECT_TRUE(
      Log::Contains("QuestBase on 'Quests/Mission1': QuestManager.QuestStartMarkerPref is not set; "
                    "no start marker"));
  EXPECT_FALSE(Mission(0).HasMarker());
  Mission(0).Begin();
  EXPECT_TRUE(Log::Contains(
      "QuestBase on 'Quests/Mission1': _questZoneBorder is not set; the mission has no zone"));
  EXPECT_TRUE(Manager().IsQuestActive());
  Manager().OnEventOccurred("EnemyDead");
  Run(2.1f);
  EXPECT_FALSE(Manager().IsQuestActive());
  EXPECT_EQ(QuestManager::CurrentQuestId(), 1);
}

}  // namespace
}  // namespace vigil::test
