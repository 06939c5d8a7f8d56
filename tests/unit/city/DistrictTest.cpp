// Districts and their loops: numbering, the next-waypoint rule, spawning up to the cap and on
// the timer, deaths, arrivals through trigger contacts, fights, switching off and on, and the
// configuration faults, each logged with play going on.
#include "game/city/TrafficDistrict.h"
#include "platform/physics/Rigidbody.h"
#include "unit/city/CityTestSupport.h"

namespace vigil::test {
namespace {

using ::testing::ElementsAre;

class DistrictTest : public CityTest {};

// A district component type and the tag its waypoints carry once loaded. The empty tag is the
// plain BaseDistrict case, where the waypoints stay untagged.
struct TagCase {
  const char* type;
  const char* tag;
};

TEST_F(DistrictTest, WaypointsAreNumberedInChildOrderTaggedAndPinned) {
  // The same object names recur in each pass, so the lookups below are right only if Load leaves
  // nothing of the previous scene to be found.
  for (TagCase c : {TagCase{"DistrictController", "Waypoint"}, TagCase{"TrafficDistrict", "TrafficWaypoint"},
                    TagCase{"BaseDistrict", ""}}) {
    SCOPED_TRACE(c.type);
    Load(District("D", c.type, Line(3)));
    for (int i = 0; i < 3; ++i) {
      auto& w = Get<DistrictWaypoint>("D/W" + std::to_string(i));
      EXPECT_EQ(w.Index(), i);
      EXPECT_EQ(w.gameObject().tag(), c.tag);
      EXPECT_EQ(w.DistrictParent(), &Get<BaseDistrict>("D"));
      auto& body = Get<Rigidbody>("D/W" + std::to_string(i));
      EXPECT_FALSE(body.useGravity());
      EXPECT_EQ(body.constraints(), RigidbodyConstraints::FreezeAll);
    }
    EXPECT_EQ(Get<BaseDistrict>("D").Waypoints.size(), 3u);
  }
}

TEST_F(DistrictTest, NonWaypointChildStopsNumberingAndLeavesAGap) {
  // Children: W0, W1, a plain object, W3. W3 keeps its initial index 0, so the loop has no 2.
  Load("{\"name\":\"City\",\"children\":[{\"name\":\"Block\",\"children\":[" +
       District("D", "OpenDistrict", Line(2), ",\"_relativeSize\":0",
                R"({"name":"Lamp"},)" + Waypoint({30, 0, 0}, "W3")) +
       "]}]}");
  EXPECT_TRUE(Log::Contains("District controller child must be a waypoint."));
  auto& d = Get<OpenDistrict>("City/Block/D");
  EXPECT_EQ(Get<DistrictWaypoint>("City/Block/D/W1").Index(), 1);
  EXPECT_EQ(Get<DistrictWaypoint>("City/Block/D/W3").Index(), 0);
  ASSERT_EQ(d.Waypoints.size(), 3u);  // W3 still registered itself
  // The name is built from the two objects above the district, "City" and "Block". Tests that put
  // the district at the scene root have neither, which is why their expected messages end in "at :
  // ".
  EXPECT_EQ(d.DistName(), "City: Block");
  // W1 has index 1, so the next is 2. With three waypoints registered, 2 is still inside the loop
  // and does not wrap, and the lookup goes by index, not list position: the third waypoint is W3,
  // whose index is 0. The result is null and a log line.
  EXPECT_EQ(d.GetNextWaypoint(&Get<DistrictWaypoint>("City/Block/D/W1")), nullptr);
  EXPECT_TRUE(Log::Contains("No waypoint with index 2 at City: Block"));
}

TEST_F(DistrictTest, WaypointOutsideADistrictIsNotRegistered) {
  Load(R"({"name":"Street","children":[)" + Waypoint({0, 0, 0}) + "]}");
  EXPECT_TRUE(Log::Contains("Waypoint must be a child of district script."));
  // The missing body shows that setup stopped at the parent check, before the step that gives a
  // district's waypoint its pinned Rigidbody.
  EXPECT_EQ(Obj("Street/W").GetComponent<Rigidbody>(), nullptr);
  Run(0.1f);  // play goes on
}

// One step round the loop: expected is (reached + 1) modulo count. With 3 waypoints, reaching 2
// gives 3 % 3 = 0; with a single waypoint, reaching 0 gives 1 % 1 = 0, the same waypoint again.
struct NextCase {
  int count;
  int reached;
  int expected;
};

TEST_F(DistrictTest, NextWaypointFollowsTheLoopAndWraps) {
  for (NextCase c : {NextCase{1, 0, 0}, NextCase{3, 0, 1}, NextCase{3, 1, 2}, NextCase{3, 2, 0}}) {
    SCOPED_TRACE(testing::Message() << c.count << " waypoints, reached " << c.reached);
    Load(District("D", "BaseDistrict", Line(c.count)));
    auto& d = Get<BaseDistrict>("D");
    DistrictWaypoint* next = d.GetNextWaypoint(&Get<DistrictWaypoint>("D/W" + std::to_string(c.reached)));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next, &Get<DistrictWaypoint>("D/W" + std::to_string(c.expected)));
  }
  EXPECT_FALSE(Log::Contains("No waypoint"));
}

// The Mayor is in the scene, so the missing template comes from the plain district type itself and
// not from a missing Mayor. The single frame is enough to run the start step, where the first
// spawns are tried.
TEST_F(DistrictTest, PlainDistrictPutsNoEntityAnywhereWithoutATemplate) {
  Load(MayorObject() + "," + District("D", "BaseDistrict", Line(3)));
  engine.Frame(0.02f);
  EXPECT_TRUE(Get<BaseDistrict>("D").EntityList.empty());
  EXPECT_TRUE(Log::Contains("No entity template to spawn at : "));
}

TEST_F(DistrictTest, StartFillsWaypointsInListOrderUpToTheCap) {
  Load(MayorObject() + "," + District("D", "DistrictController", Line(12), ",\"_relativeSize\":1"));
  engine.Frame(0.02f);
  auto& d = Get<DistrictController>("D");
  // The cap is five entities for each unit of _relativeSize: 1 gives 5 here, 2 gives 10 and 8
  // gives 40 in the tests below. Of the twelve waypoints only W0 to W4 get an entity at the start.
  EXPECT_EQ(d.maxEntityCount(), 5);
  EXPECT_EQ(d.currentEntityCount(), 5);
  auto entities = Entities(d);
  ASSERT_EQ(entities.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    ASSERT_NE(entities[k], nullptr);
    // Line puts its waypoints 10 apart on x, so entity k stands at 10 * k and heads for waypoint k
    // + 1. The last one, k = 4, stands at x 40 and heads for W5, which has no entity of its own.
    EXPECT_EQ(entities[k]->transform().position(), Vec3(10.0f * k, 0, 0));
    EXPECT_EQ(entities[k]->CurrentDestination.get(), &Get<DistrictWaypoint>("D/W" + std::to_string(k + 1)));
    EXPECT_EQ(entities[k]->DistrictParent.get(), &d);
    EXPECT_EQ(entities[k]->waypointTag(), "Waypoint");
    // Because of this, switching the district's object off does not hide its entities by itself;
    // Disable has to switch each of them.
    EXPECT_EQ(entities[k]->transform().parent(), nullptr);  // not a child of the district
  }
}

TEST_F(DistrictTest, LastWaypointsEntityHeadsForTheFirst) {
  Load(MayorObject() + "," + District("D", "DistrictController", Line(3), ",\"_relativeSize\":1"));
  engine.Frame(0.02f);
  auto entities = Entities(Get<DistrictController>("D"));
  // The cap is 5 but there are only three waypoints, and the start step puts one entity on each.
  // The third stands on W2, whose next index, 3, wraps to 0.
  ASSERT_EQ(entities.size(), 3u);
  EXPECT_EQ(entities[2]->CurrentDestination.get(), &Get<DistrictWaypoint>("D/W0"));
}

TEST_F(DistrictTest, SmallDistrictFillsTheRestOneByOneOnItsTimer) {
  Load(MayorObject() + "," + District("D", "DistrictController", Line(3), ",\"_relativeSize\":2"));
  engine.Frame(0.02f);
  auto& d = Get<DistrictController>("D");
  EXPECT_EQ(d.maxEntityCount(), 10);
  ASSERT_EQ(d.currentEntityCount(), 3);
  // Seconds between one spawn and the next. The start step placed 3 of the 10 entities, so seven
  // gaps are expected, the first measured from the end of the first frame.
  std::vector<double> spawnTimes;
  double last = engine.time();
  // Seven delays of at most 7 s take about 49 s, so the rest of the 120 s shows that a full
  // district adds no more.
  while (engine.time() < 120) {
    const int before = d.currentEntityCount();
    engine.Frame(0.05f);
    if (d.currentEntityCount() != before) {
      EXPECT_EQ(d.currentEntityCount(), before + 1);
      spawnTimes.push_back(engine.time() - last);
      last = engine.time();
    }
  }
  EXPECT_EQ(d.currentEntityCount(), 10);
  EXPECT_EQ(d.EntityList.size(), 10u);
  ASSERT_EQ(spawnTimes.size(), 7u);
  for (double gap : spawnTimes) {
    // A delay lies between 2 and 7 s, but a spawn is only noticed at the end of a 0.05 s frame.
    // The 0.06 s of slack covers that one frame.
    EXPECT_GE(gap, 2 - 0.06);
    EXPECT_LE(gap, 7 + 0.06);
  }
}

// The delays are whole seconds and the districts start together, so their timers run out in the
// same frames: one spawns in a frame, the others in the frames after, and each still fills.
TEST_F(DistrictTest, DistrictsWhoseTimersRunOutTogetherSpawnInTurn) {
  std::string scene = MayorObject();
  for (int i = 0; i < 6; ++i) {
    scene += "," + District("D" + std::to_string(i), "DistrictController", Line(2), ",\"_relativeSize\":2");
  }
  Load(scene);
  engine.Frame(0.02f);
  std::vector<DistrictController*> districts;
  for (int i = 0; i < 6; ++i) districts.push_back(&Get<DistrictController>("D" + std::to_string(i)));
  // Counts over all six districts, since the limit of one timed spawn per frame is shared between
  // them and a check on each district alone would not show it. The 12 entities of the start step
  // are already in before the first comparison.
  auto total = [&] {
    int n = 0;
    for (auto* d : districts) n += d->currentEntityCount();
    return n;
  };
  // Each district has 2 of its 10 entities after the start, so 8 come from the timer: at most 56
  // s, plus a few frames spent waiting for a turn. 90 s is therefore enough for all of them to
  // fill.
  while (engine.time() < 90) {
    const int before = total();
    engine.Frame(0.05f);
    EXPECT_LE(total() - before, 1) << "at " << engine.time() << " s";
  }
  for (auto* d : districts) EXPECT_EQ(d->currentEntityCount(), d->maxEntityCount()) << d->gameObject().name();
}

// The two ways to have nothing to fill: four waypoints with a cap of 0, and a cap of 10 with no
// waypoint to spawn at.
struct EmptyCase {
  const char* name;
  int waypoints;
  int size;
};

TEST_F(DistrictTest, DistrictWithoutCapOrWaypointsNeverSpawns) {
  for (EmptyCase c : {EmptyCase{"size 0", 4, 0}, EmptyCase{"no waypoints", 0, 2}}) {
    SCOPED_TRACE(c.name);
    Load(MayorObject() + "," +
         District("D", "DistrictController", Line(c.waypoints), ",\"_relativeSize\":" + std::to_string(c.size)));
    // Longer than four of the longest delays (7 s), so a timer that was still running would have
    // run out and shown itself.
    Run(30, 0.1f);
    EXPECT_TRUE(Get<DistrictController>("D").EntityList.empty());
    EXPECT_EQ(Get<DistrictController>("D").currentEntityCount(), 0);
  }
}

TEST_F(DistrictTest, DeathInAFullDistrictResumesTheFrozenTimer) {
  Load(MayorObject() + "," + District("D", "DistrictController", Line(5), ",\"_relativeSize\":1"));
  engine.Frame(0.02f);
  auto& d = Get<DistrictController>("D");
  ASSERT_EQ(d.currentEntityCount(), 5);
  // What is left of the delay while the district is full. The timer does not count down at 5 of 5,
  // so ten seconds later the value is the same.
  const float frozen = d.entitySpawnTimer();
  Run(10, 0.1f);
  EXPECT_FLOAT_EQ(d.entitySpawnTimer(), frozen);

  // An entity that exists but is not in this district's list. The count may only drop for listed
  // entities; otherwise it would part from the list's size and the district would spawn past its
  // cap.
  RecordingEntity* stranger = Obj("Mayor").AddComponent<RecordingEntity>();
  d.OnEntityDisapeared(stranger);  // not listed: nothing changes
  EXPECT_EQ(d.currentEntityCount(), 5);

  RecordingEntity* dying = Entities(d)[2];
  d.OnEntityDisapeared(dying);
  EXPECT_EQ(d.currentEntityCount(), 4);
  EXPECT_EQ(d.EntityList.size(), 4u);
  // The timer goes on from the frozen value and is not drawn anew. With 3 s left, for example,
  // nothing has come at 2.8 s and the replacement is there at 3.2 s. The 0.2 s margins are wider
  // than the 0.05 s frames, so frame rounding cannot tip either check.
  Run(frozen - 0.2f, 0.05f);
  EXPECT_EQ(d.currentEntityCount(), 4);
  Run(0.4f, 0.05f);
  EXPECT_EQ(d.currentEntityCount(), 5);
  EXPECT_EQ(d.EntityList.size(), 5u);
}

TEST_F(DistrictTest, IndexBeyondTheListIsLoggedAndSpawnsNothing) {
  Load(MayorObject() + "," + District("D", "OpenDistrict", Line(3), ",\"_relativeSize\":1"));
  engine.Frame(0.02f);
  auto& d = Get<OpenDistrict>("D");
  ASSERT_EQ(d.currentEntityCount(), 3);
  d.OnEntityDisapeared(Entities(d)[0]);
  // Three waypoints make 2 the highest index. The district is below its cap after the removal, so
  // it is the index that stops this spawn, and the count stays at 2.
  d.SpawnEntity(5);
  EXPECT_TRUE(Log::Contains("Waypoint index 5 is too big. Max is 2."));
  EXPECT_EQ(d.currentEntityCount(), 2);
  EXPECT_EQ(d.EntityList.size(), 2u);
}

// The bound itself belongs to the thugs: 0.5999 still gives a civilian, 0.6 a thug.
TEST_F(DistrictTest, ThugIsDrawnFromSixTenthsUp) {
  EXPECT_FALSE(DistrictController::DrawSpawnsEnemy(0.0f));
  EXPECT_FALSE(DistrictController::DrawSpawnsEnemy(0.5999f));
  EXPECT_TRUE(DistrictController::DrawSpawnsEnemy(0.6f));
  EXPECT_TRUE(DistrictController::DrawSpawnsEnemy(1.0f));
}

TEST_F(DistrictTest, SpawnsMixCiviliansAndThugsFromTheirTemplates) {
  // Forty waypoints and a cap of 8 * 5 = 40, so one frame fills the district and gives a sample of
  // forty draws.
  Load(MayorObject() + "," + District("D", "DistrictController", Line(40), ",\"_relativeSize\":8"));
  engine.Frame(0.02f);
  auto& d = Get<DistrictController>("D");
  int thugs = 0, walkers = 0;
  for (RecordingEntity* e : Entities(d)) {
    const bool thug = e->gameObject().name() == "Thug";
    EXPECT_EQ(d.IsEnemy(e), thug);
    (thug ? thugs : walkers)++;
  }
  EXPECT_EQ(thugs + walkers, 40);
  // With thugs drawn from 0.6 up, about 16 thugs and 24 walkers are to be expected. The bounds are
  // far below that, so that the test checks the mix without depending on a particular random
  // sequence.
  EXPECT_GT(thugs, 5);
  EXPECT_GT(walkers, 10);
}

// The mayor text goes in front of the district's JSON as it is, so it brings its own trailing
// comma and is empty when the scene has no Mayor.
struct FaultCase {
  const char* name;
  std::string mayor;
  const char* message;
};

TEST_F(DistrictTest, MissingTemplatesAreLoggedAndNothingIsListed) {
  AddTemplate("bare", R"({"name":"Bare"})");
  for (const FaultCase& c : {FaultCase{"no mayor", "", "No entity template to spawn at : "},
                             FaultCase{"empty lists", MayorObject(R"("CitizenPrefabs":[])") + ",",
                                       "No entity template to spawn at : "},
                             FaultCase{"template without an entity",
                                       MayorObject(R"("CitizenPrefabs":[{"template":"bare"}],"EnemyPrefabs":[{"template":"bare"}])") + ",",
                                       "Template 'Bare' has no DistrictEntity, spawned at : "}}) {
    SCOPED_TRACE(c.name);
    // Two of the cases wait for the same message. Without clearing, the second would pass on the
    // line logged by the first.
    Log::ClearRing();
    Load(c.mayor + District("D", "DistrictController", Line(2), ",\"_relativeSize\":1"));
    // Ten seconds outlast the longest delay of 7 s, so the timer's attempts are covered as well as
    // those of the start step.
    Run(10, 0.1f);
    EXPECT_TRUE(Log::Contains(c.message));
    EXPECT_TRUE(Get<DistrictController>("D").EntityList.empty());
    // A failed spawn must not be counted, or the district would reach its cap with nobody in it.
    EXPECT_EQ(Get<DistrictController>("D").currentEntityCount(), 0);
    // The object made from a template without an entity must not be left behind in the scene.
    EXPECT_EQ(engine.Find("Bare"), nullptr);
  }
}

TEST_F(DistrictTest, GapLeavesTheSpawnedEntityWithoutDestination) {
  // Registered: W0 (0), W1 (1), W3 (kept 0): the loop has no index 2.
  Load(MayorObject() + "," +
       District("D", "DistrictController", Line(2), ",\"_relativeSize\":1", R"({"name":"Lamp"},)" + Waypoint({30, 0, 0}, "W3")));
  engine.Frame(0.02f);
  auto entities = Entities(Get<DistrictController>("D"));
  ASSERT_EQ(entities.size(), 3u);
  // The entities stand on indices 0, 1 and 0. The first and third look for 1 and find W1; the
  // second looks for 2, which no waypoint has, and gets a null destination. It is still spawned
  // and listed.
  EXPECT_EQ(entities[0]->CurrentDestination.get(), &Get<DistrictWaypoint>("D/W1"));
  EXPECT_EQ(entities[1]->CurrentDestination.get(), nullptr);
  EXPECT_EQ(entities[2]->CurrentDestination.get(), &Get<DistrictWaypoint>("D/W1"));
  EXPECT_TRUE(Log::Contains("No waypoint with index 2 at : "));
  Run(1);
  EXPECT_EQ(entities[1]->transform().position(), Vec3(10, 0, 0));
}

// Arrivals reach the entity through real trigger contacts: a kinematic body on the entity, a
// trigger sphere on each waypoint.
class ArrivalTest : public DistrictTest {
 protected:
  void SetUp() override {
    DistrictTest::SetUp();
    AddTemplate("body", R"({"name":"Walker","components":[{"type":"Rigidbody","isKinematic":true},
        {"type":"SphereCollider","radius":0.3},{"type":"RecordingEntity"}]})");
  }
  // The extra objects are appended right after the district, so the text must begin with a comma.
  // Both template lists hold the same body, so an entity can touch triggers whichever kind is
  // drawn. The frame at the end spawns the entities, which First relies on.
  void LoadLoop(int waypoints, const std::string& extra = "") {
    Load(MayorObject(R"("CitizenPrefabs":[{"template":"body"}],"EnemyPrefabs":[{"template":"body"}])") + "," +
         District("D", "DistrictController", Line(waypoints), ",\"_relativeSize\":1") + extra);
    engine.Frame(0.02f);
  }
  RecordingEntity& First() { return *Entities(Get<DistrictController>("D"))[0]; }
  // Sets the position directly, so nothing between the old and the new place is touched. The short
  // run afterwards gives physics the time to report the contact before the caller checks.
  void MoveTo(RecordingEntity& e, Vec3 p) {
    e.transform().SetPosition(p);
    Run(0.06f);
  }
};

TEST_F(ArrivalTest, ReachingTheCurrentDestinationSendsOnPassingOthersChangesNothing) {
  LoadLoop(3);
  auto& d = Get<DistrictController>("D");
  // Keep only the first entity, so the others' contacts do not muddle the picture.
  for (auto* e : Entities(d)) {
    // Lifted 50 above the loop, out of reach of every waypoint's trigger.
    if (e != &First()) e->transform().SetPosition({0, 50, 0});
  }
  RecordingEntity& e = First();
  ASSERT_EQ(e.CurrentDestination.get(), &Get<DistrictWaypoint>("D/W1"));
  // The entity was spawned on W0. x 5 takes it clear of that trigger, and the next jump lands on
  // W2 without touching W1 at x 10.
  MoveTo(e, {5, 0, 0});
  MoveTo(e, {20, 0, 0});  // W2 on the way: ignored
  EXPECT_EQ(e.CurrentDestination.get(), &Get<DistrictWaypoint>("D/W1"));
  MoveTo(e, {10, 0, 0});
  EXPECT_EQ(e.CurrentDestination.get(), &Get<DistrictWaypoint>("D/W2"));
  MoveTo(e, {15, 0, 0});
  MoveTo(e, {20, 0, 0});
  EXPECT_EQ(e.CurrentDestination.get(), &Get<DistrictWaypoint>("D/W0"));
}

TEST_F(ArrivalTest, LoopOfOneSendsTheEntityBackToItsOnlyWaypoint) {
  LoadLoop(1);
  RecordingEntity& e = First();
  auto* w0 = &Get<DistrictWaypoint>("D/W0");
  ASSERT_EQ(e.CurrentDestination.get(), w0);
  // The entity starts inside the trigger, so it has to leave before coming back can count as a new
  // contact.
  MoveTo(e, {5, 0, 0});
  // The destination is W0 before and after the arrival, so the pointer cannot show that anything
  // happened. The number of times it was set can.
  const int before = e.destinationsSet;
  MoveTo(e, {0, 0, 0});
  EXPECT_EQ(e.CurrentDestination.get(), w0);
  EXPECT_EQ(e.destinationsSet, before + 1);
}

TEST_F(ArrivalTest, ForeignTagsAreIgnoredAndATaggedColliderWithoutWaypointIsLogged) {
  LoadLoop(2, R"(,{"name":"Lane","tag":"TrafficWaypoint","transform":{"position":[0,0,30]},
      "components":[{"type":"SphereCollider","isTrigger":true,"radius":0.5}]},
    {"name":"Fake","tag":"Waypoint","transform":{"position":[0,0,-30]},
      "components":[{"type":"SphereCollider","isTrigger":true,"radius":0.5}]})");
  RecordingEntity& e = First();
  auto* dest = e.CurrentDestination.get();
  // This collider has no DistrictWaypoint either, yet nothing is logged: its tag differs from the
  // entity's own "Waypoint", and the tag is checked before the component is looked for. The second
  // collider passes the tag check and fails on the component.
  MoveTo(e, {0, 0, 30});
  EXPECT_FALSE(Log::Contains("must have a 'DistrictWaypoint' component"));
  MoveTo(e, {0, 0, -30});
  EXPECT_TRUE(Log::Contains("Object with tag Waypoint must have a 'DistrictWaypoint' component."));
  EXPECT_EQ(e.CurrentDestination.get(), dest);
}

TEST_F(DistrictTest, FightStopsEveryEntityAndItsEndResendsThem) {
  Load(R"({"name":"Fights","components":[{"type":"TestFightManager"}]},)" + MayorObject() + "," +
       District("D", "DistrictController", Line(3), ",\"_relativeSize\":1"));
  engine.Frame(0.02f);
  auto& fights = Get<TestFightManager>("Fights");
  auto entities = Entities(Get<DistrictController>("D"));
  ASSERT_EQ(entities.size(), 3u);
  // Taken before the fight, because each entity must be sent back to the waypoint it was heading
  // for and not on to the one after it.
  std::vector<DistrictWaypoint*> destinations;
  for (auto* e : entities) destinations.push_back(e->CurrentDestination.get());
  fights.SetFight(true);
  for (auto* e : entities) EXPECT_EQ(e->stops, 1);
  // Still the one from spawning: the start of a fight stops the entities but leaves their
  // destinations alone. The end then brings the number to 2.
  for (auto* e : entities) EXPECT_EQ(e->destinationsSet, 1);
  fights.SetFight(false);
  for (size_t i = 0; i < entities.size(); ++i) {
    EXPECT_EQ(entities[i]->destinationsSet, 2);
    EXPECT_EQ(entities[i]->CurrentDestination.get(), destinations[i]);
  }
}

TEST_F(DistrictTest, DisableSwitchesTheDistrictAndItsEntitiesAndSwitchingOnResends) {
  Load(MayorObject() + "," + District("D", "DistrictController", Line(3), ",\"_relativeSize\":1"));
  engine.Frame(0.02f);
  auto& d = Get<DistrictController>("D");
  auto entities = Entities(d);
  d.Disable(true);
  EXPECT_FALSE(d.gameObject().activeSelf());
  for (auto* e : entities) EXPECT_FALSE(e->gameObject().activeSelf());
  for (auto* e : entities) EXPECT_EQ(e->destinationsSet, 1);
  // Three entities under a cap of 5 leave room, and 20 s is longer than any delay, so a running
  // timer would have added one.
  Run(20, 0.1f);  // switched off: no timer
  EXPECT_EQ(d.currentEntityCount(), 3);
  d.Disable(false);
  for (auto* e : entities) {
    EXPECT_TRUE(e->gameObject().activeInHierarchy());
    EXPECT_EQ(e->destinationsSet, 2);
  }
  EXPECT_EQ(d.EntityList.size(), 3u);  // the same entities, none new from the start step
}

}  // namespace
}  // namespace vigil::test
