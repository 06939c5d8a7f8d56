// Rays and sphere sweeps: nearest hit, masks, triggers, rays from inside, initial overlaps.
#include "unit/physics/PhysicsTestSupport.h"
#include "platform/physics/Physics.h"

namespace vigil::test {
namespace {

class QueryTest : public PhysicsTest {};

std::string Box(const std::string& name, Vec3 p, const std::string& extra = "", const std::string& comps = "") {
  char pos[96];
  std::snprintf(pos, sizeof pos, "[%g,%g,%g]", p.x, p.y, p.z);
  return R"({"name":")" + name + "\"" + extra + R"(,"transform":{"position":)" + pos +
         R"(},"components":[)" + comps + (comps.empty() ? "" : ",") + R"({"type":"BoxCollider"}]})";
}

TEST_F(QueryTest, RayReportsNearestHitWithItsBody) {
  Load(Box("Far", {10, 0, 0}) + "," + Box("Near", {5, 0, 0}, "", R"({"type":"Rigidbody","isKinematic":true})"));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit));
  EXPECT_EQ(hit.collider, Obj("Near").GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, &Get<Rigidbody>("Near"));
  EXPECT_EQ(hit.transform(), &Obj("Near").transform());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(glm::distance(hit.point, Vec3(4.5f, 0, 0)), 0, 1e-3f);
  EXPECT_NEAR(glm::distance(hit.normal, Vec3(-1, 0, 0)), 0, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 4.4f));
  EXPECT_EQ(hit.collider, nullptr);

  auto all = Physics::RaycastAll({0, 0, 0}, {1, 0, 0});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider->name(), "Near");
  EXPECT_EQ(all[1].collider->name(), "Far");
  EXPECT_NEAR(all[1].distance, 9.5f, 1e-3f);
}

TEST_F(QueryTest, LayerMaskAndTriggerChoiceSelectTheHit) {
  Load(Box("Zone", {3, 0, 0}, "", "") + "," + Box("Road", {6, 0, 0}, R"(,"layer":"Road")") + "," +
       Box("Wall", {9, 0, 0}));
  Get<Collider>("Zone").SetTrigger(true);
  const uint32_t road = engine.project().Mask({"Road"});
  const uint32_t def = engine.project().Mask({"Default"});
  struct Case {
    uint32_t mask;
    QueryTriggers triggers;
    const char* expected;
  };
  const Case cases[] = {
      {kAllLayers, QueryTriggers::Collide, "Zone"},
      {kAllLayers, QueryTriggers::Ignore, "Road"},
      {def, QueryTriggers::Ignore, "Wall"},
      {road, QueryTriggers::Collide, "Road"},
      {1u << 7, QueryTriggers::Collide, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected ? c.expected : "none");
    RaycastHit hit;
    bool got = Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, c.mask, c.triggers);
    ASSERT_EQ(got, c.expected != nullptr);
    if (got) {
      EXPECT_EQ(hit.collider->name(), c.expected);
    }
  }
}

TEST_F(QueryTest, RayStartingInsideAColliderSkipsIt) {
  // The hero's ground probe: from 0.1 above the feet, 0.2 down, inside the hero's own capsule.
  Load(Floor() + R"(,{"name":"Hero","components":[{"type":"Rigidbody"},
       {"type":"CapsuleCollider","center":[0,1,0],"radius":0.4,"height":2}]})");
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0.1f, 0}, {0, -1, 0}, hit, 0.2f));
  EXPECT_EQ(hit.collider->name(), "Floor");
  EXPECT_NEAR(hit.distance, 0.1f, 1e-3f);
  Obj("Hero").transform().SetPosition({0, 3, 0});  // in flight
  Physics::SyncTransforms();
  EXPECT_FALSE(Physics::Raycast({0, 3.1f, 0}, {0, -1, 0}, hit, 0.2f));
}

// Queries read layers kept on Bullet's objects; a layer change (a walker's death takes it off
// the Character layer) is seen by the very next query, for bodies and static colliders alike.
TEST_F(QueryTest, ALayerChangeIsSeenByTheNextQuery) {
  Load(Box("Walker", {5, 0, 0}, R"(,"layer":9)", R"({"type":"Rigidbody","isKinematic":true})") + "," +
       Box("Sign", {5, 0, 3}));
  const uint32_t character = 1u << 9, def = 1u;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20, character));
  Obj("Walker").SetLayer(0);
  Obj("Sign").SetLayer(9);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20, character)) << "no step in between";
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20, def));
  EXPECT_EQ(hit.collider->name(), "Walker");
  ASSERT_TRUE(Physics::Raycast({0, 0, 3}, {1, 0, 0}, hit, 20, character));
  EXPECT_EQ(hit.collider->name(), "Sign");
  EXPECT_FALSE(Physics::Raycast({0, 0, 3}, {1, 0, 0}, hit, 20, def));
}

TEST_F(QueryTest, QueriesSeeMovedCollidersAfterSyncOrAStep) {
  Load(Box("Crate", {5, 0, 0}, "", R"({"type":"Rigidbody","isKinematic":true})") + "," + Box("Post", {5, 0, 3}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  Obj("Crate").transform().SetPosition({5, 0, -3});
  Obj("Post").transform().SetPosition({5, 0, 0});
  engine.Frame(0.02f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->name(), "Post");
  Obj("Post").transform().SetPosition({5, 0, 3});
  Physics::SyncTransforms();
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
}

TEST_F(QueryTest, RayFromJustAboveAWideBoxMeetsItsFace) {
  // The city's road is one box 310 units across; the blob shadow probes it from 3 cm up.
  Load(R"({"name":"Road","layer":"Road","transform":{"position":[0,-0.5,0]},
           "components":[{"type":"BoxCollider","size":[310,1,310]}]})");
  for (float up : {0.03f, 0.2f, 19.f}) {
    for (Vec3 at : {Vec3(-4.2f, 0, -25), Vec3(120, 0, 3), Vec3(0, 0, 0)}) {
      SCOPED_TRACE(testing::Message() << up << " above " << at.x << "," << at.z);
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast(at + Vec3(0, up, 0), {0, -1, 0}, hit, 20));
      EXPECT_NEAR(hit.distance, up, 1e-4f);
    }
  }
}

// What a query brings up to date: the layers it asks for, at its first use in a frame; a later
// query on other layers still sees what moved there. Colliders on objects marked static are
// placed once and re-read only by SyncTransforms.
TEST_F(QueryTest, EachQuerySeesWhatMovedOnItsOwnLayers) {
  Load(Box("Road", {0, -0.5f, 0}, R"(,"layer":"Road","static":true)") + "," +
       Box("Walker", {5, 0.5f, 0}, R"(,"layer":9)",
           R"({"type":"Rigidbody","isKinematic":true})") +
       "," + Box("Sign", {5, 0.5f, 4}, R"(,"static":true)"));
  const uint32_t road = engine.project().Mask({"Road"});
  const uint32_t character = 1u << 9;
  engine.Frame(0.02f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({5, 0.5f, -5}, {0, 0, 1}, hit, 20, character));

  Obj("Walker").transform().SetPosition({5, 0.5f, 2});
  engine.Frame(0.001f);  // a frame without a step
  ASSERT_TRUE(Physics::Raycast({0.2f, 3, 0.2f}, {0, -1, 0}, hit, 20, road)) << "the shadow's probe";
  ASSERT_TRUE(Physics::Raycast({5, 0.5f, -5}, {0, 0, 1}, hit, 20, character));
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3f) << "the walker where it went, after a road-only query";

  Obj("Sign").transform().SetPosition({5, 0.5f, -2});
  engine.Frame(0.02f);
  ASSERT_TRUE(Physics::Raycast({5, 0.5f, -5}, {0, 0, 1}, hit, 20));
  EXPECT_EQ(hit.collider->name(), "Walker") << "a static-marked collider is fixed";
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({5, 0.5f, -5}, {0, 0, 1}, hit, 20));
  EXPECT_EQ(hit.collider->name(), "Sign");
}

// A query poses only the moved kinematic bodies it could meet; the others wait at their old poses
// for a query that reaches the old pose or the new one, or for the step.
TEST_F(QueryTest, AQueryMeetsMovedBodiesWhereTheyAreNowEvenAfterOneElsewhere) {
  const std::string kinematic = R"({"type":"Rigidbody","isKinematic":true})";
  Load(Box("A", {5, 0.5f, 0}, "", kinematic) + "," + Box("B", {30, 0.5f, 0}, "", kinematic));
  engine.Frame(0.02f);
  Obj("A").transform().SetPosition({5, 0.5f, 12});
  Obj("B").transform().SetPosition({5, 0.5f, -3});
  engine.Frame(0.001f);  // a frame without a step
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({-30, 0.5f, 0}, {0, 0, 1}, hit, 5)) << "far from both";
  EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {1, 0, 0}, hit, 20)) << "across where A was";
  auto hits = Physics::SphereCastAll({5, 0.5f, -10}, 0.2f, {0, 0, 1}, 30);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider->name(), "B");
  EXPECT_NEAR(hits[0].distance, 6.3f, 1e-3f);
  EXPECT_NEAR(hits[1].distance, 21.3f, 1e-3f);

  Obj("B").transform().SetPosition({-20, 0.5f, 0});
  engine.Frame(0.001f);
  EXPECT_FALSE(Physics::Raycast({-30, 0.5f, 5}, {0, 0, 1}, hit, 1)) << "far from both";
  engine.Frame(0.02f);  // the step poses B, which no query met
  EXPECT_FALSE(Physics::Raycast({5, 0.5f, -10}, {0, 0, 1}, hit, 10)) << "where B was";
  EXPECT_EQ(Physics::OverlapSphere({-20, 0.5f, 0}, 0.3f).size(), 1u) << "where B went";
}

// A sweep that ignores bodies (the orbit camera's) meets a static collider where it was moved
// and no body; a later query of the same frame on the same layer still sees the moved body.
TEST_F(QueryTest, SweepIgnoringBodiesSeesMovedStaticsAndLeavesBodiesToLaterQueries) {
  Load(Box("Wall", {0, 0.5f, 8}) + "," + Box("Crate", {0, 0.5f, 12}, "", R"({"type":"Rigidbody","isKinematic":true})"));
  engine.Frame(0.02f);
  Obj("Wall").transform().SetPosition({0, 0.5f, 6});
  Obj("Crate").transform().SetPosition({0, 0.5f, 3});
  engine.Frame(0.001f);  // a frame without a step
  auto hits = Physics::SphereCastAll({0, 0.5f, 0}, 0.2f, {0, 0, 1}, 20, kDefaultRaycastLayers,
                                     QueryTriggers::Ignore, QueryBodies::Ignore);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].collider->name(), "Wall");
  EXPECT_NEAR(hits[0].distance, 5.3f, 1e-3f);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0.5f, 3}, 0.2f, kAllLayers, QueryTriggers::Collide, QueryBodies::Ignore).empty());
  hits = Physics::SphereCastAll({0, 0.5f, 0}, 0.2f, {0, 0, 1}, 20);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider->name(), "Crate");
  EXPECT_NEAR(hits[0].distance, 2.3f, 1e-3f);
}

// A fist: a trigger on an animated hand below the body that follows the character's root.
TEST_F(QueryTest, TriggerBelowABodyFollowsItsOwnTransform) {
  Load(R"({"name":"Thug","transform":{"position":[0,0,0]},"components":[
             {"type":"Rigidbody","isKinematic":true},{"type":"CapsuleCollider","center":[0,1,0]}],
           "children":[{"name":"Hand","transform":{"position":[0.4,1,0]},"children":[
             {"name":"Fist","components":[{"type":"SphereCollider","radius":0.1,"isTrigger":true}]}]}]})");
  engine.Frame(0.02f);
  auto fistAt = [&](Vec3 p) {
    for (Collider* c : Physics::OverlapSphere(p, 0.05f)) {
      if (c->name() == "Fist") return true;
    }
    return false;
  };
  ASSERT_TRUE(fistAt({0.4f, 1, 0}));
  Obj("Thug/Hand").transform().SetLocalPosition({0.4f, 1.2f, 0.6f});  // the punch
  engine.Frame(0.02f);
  EXPECT_TRUE(fistAt({0.4f, 1.2f, 0.6f}));
  EXPECT_FALSE(fistAt({0.4f, 1, 0}));
  Obj("Thug").transform().SetPosition({3, 0, 0});  // and the body carries it
  engine.Frame(0.02f);
  EXPECT_TRUE(fistAt({3.4f, 1.2f, 0.6f}));
}

TEST_F(QueryTest, SweepPutsInitialOverlapsFirstThenSortsByDistance) {
  // The target scanner: a sphere of radius 1.3 swept 1 unit up. Targets are small spheres; the
  // far one is registered first so order by distance is not order of entry.
  auto target = [](const char* name, Vec3 p, const char* layer = "Default") {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  R"({"name":"%s","layer":"%s","transform":{"position":[%g,%g,%g]},"components":[{"type":"SphereCollider","radius":0.1}]})",
                  name, layer, p.x, p.y, p.z);
    return std::string(buf);
  };
  Load(target("At0.9", {0, 1.3f + 0.1f + 0.9f, 0}) + "," + target("OverlapA", {1, 0, 0}) + "," +
       target("At0.4", {0, 1.3f + 0.1f + 0.4f, 0}) + "," + target("OverlapB", {0, 0, 0.5f}) + "," +
       target("Aside", {0, 1.3f + 0.1f + 0.4f, 5}) + "," + target("Ignored", {0, 0.5f, 0}, "Water") + "," +
       target("Beyond", {0, 1.3f + 0.1f + 1.2f, 0}));
  auto hits = Physics::SphereCastAll({0, 0, 0}, 1.3f, {0, 1, 0}, 1, engine.project().Mask({"Default"}));
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.collider->name());
  EXPECT_THAT(names, ::testing::ElementsAre("OverlapA", "OverlapB", "At0.4", "At0.9"));
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].distance, 0);
  EXPECT_EQ(hits[1].distance, 0);
  EXPECT_NEAR(hits[2].distance, 0.4f, 0.01f);
  EXPECT_NEAR(hits[3].distance, 0.9f, 0.01f);
  EXPECT_NEAR(hits[2].normal.y, -1, 0.01f);
}

TEST_F(QueryTest, OverlapTiesFollowOrderOfEntryIntoTheWorld) {
  Load(Box("Second", {1, 0, 0}) + "," + Box("First", {-1, 0, 0}));
  // "Second" leaves and comes back, so it is now the later one in the world.
  Get<Collider>("Second").SetEnabled(false);
  Get<Collider>("Second").SetEnabled(true);
  auto hits = Physics::SphereCastAll({0, 0, 0}, 1, {0, 1, 0}, 10);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider->name(), "First");
  EXPECT_EQ(hits[1].collider->name(), "Second");
}

}  // namespace
}  // namespace vigil::test
