// The one rule of the central objects reached through T::Instance (SceneSingleton.h), and the
// arguments a scene load carries to the scene it puts in place (SceneArgs.h).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneArgs.h"
#include "platform/core/SceneSingleton.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

// A scene's one of a kind.
class Solo : public Component, public SceneSingleton<Solo> {
 public:
  void Awake() override { claimed = Claim(this); }
  void OnDestroy() override { Release(this); }
  bool claimed = false;
};

// One for the whole run, a copy in the scene it comes with.
class Keeper : public Component, public SceneSingleton<Keeper> {
 public:
  void Awake() override { claimed = ClaimForRun(this); }
  void OnDestroy() override { Release(this); }
  bool claimed = false;
};

std::string Scene(const std::string& objects) { return R"({"objects":[)" + objects + "]}"; }
constexpr const char* kSolo = R"({"name":"Solo","components":[{"type":"Solo"}]})";
constexpr const char* kKeeper = R"({"name":"Keeper","components":[{"type":"Keeper"}]})";

class SceneSingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Register<Solo>("Solo");
    TypeRegistry::Register<Keeper>("Keeper");
    Log::ClearRing();
  }
  bool Load(const std::string& objects, SceneArgs args = {}) {
    return engine.LoadSceneFromJson(Scene(objects), "test", -1, std::move(args));
  }
  template <class T>
  T* Of(const std::string& name) {
    GameObject* g = engine.Find(name);
    return g ? g->GetComponent<T>() : nullptr;
  }
  static bool Logged(const std::string& part) {
    for (const std::string& line : Log::Recent(50))
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  TestEngine engine;
};

TEST_F(SceneSingletonTest, SetWhenItWakesAndClearedOnlyByItsOwnDestruction) {
  EXPECT_EQ(Solo::Instance, nullptr);
  ASSERT_TRUE(Load(std::string(kSolo) + R"(,{"name":"Late","active":false,"components":[{"type":"Solo"}]})"));
  Solo* solo = Of<Solo>("Solo");
  ASSERT_NE(solo, nullptr);
  EXPECT_EQ(Solo::Instance, solo);
  EXPECT_TRUE(solo->claimed);
  engine.Destroy(&solo->gameObject());
  engine.Frame(0.02f);
  EXPECT_EQ(Solo::Instance, nullptr);
  // One woken after the first is gone takes the place.
  for (auto& o : engine.objects())
    if (o->name() == "Late") o->SetActive(true);
  Solo* late = Of<Solo>("Late");
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(Solo::Instance, late);
  EXPECT_FALSE(Logged("a second"));
}

// The old scene goes before the new one wakes: a reloaded scene's object is the instance, with
// nothing logged, and the engine's end clears it.
TEST_F(SceneSingletonTest, AReloadedScenesObjectTakesTheSlotWithoutAnError) {
  for (int load = 0; load < 3; ++load) {
    ASSERT_TRUE(Load(kSolo));
    engine.Frame(0.02f);
    ASSERT_NE(Solo::Instance, nullptr);
    EXPECT_EQ(Solo::Instance, Of<Solo>("Solo")) << "load " << load;
  }
  EXPECT_FALSE(Logged("a second"));
}

TEST(SceneSingleton, GoesWithItsEngine) {
  TypeRegistry::Register<Solo>("Solo");
  TypeRegistry::Register<Keeper>("Keeper");
  for (int run = 0; run < 2; ++run) {
    auto engine = std::make_unique<TestEngine>();
    ASSERT_TRUE(engine->LoadSceneFromJson(Scene(std::string(kSolo) + "," + kKeeper), "test"));
    EXPECT_NE(Solo::Instance, nullptr) << "run " << run;
    EXPECT_NE(Keeper::Instance, nullptr) << "run " << run;
    engine.reset();
    EXPECT_EQ(Solo::Instance, nullptr) << "run " << run;
    EXPECT_EQ(Keeper::Instance, nullptr) << "run " << run << ": a run-wide one too";
  }
}

// A second one in the same scene is a programming error: a debug build stops; a release build
// logs both objects and keeps the first, whose place the second's end does not touch.
TEST_F(SceneSingletonTest, ASecondLiveOneIsAnErrorAndTheFirstStays) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string two = std::string(kSolo) + R"(,{"name":"Twin","components":[{"type":"Solo"}]})";
  EXPECT_DEBUG_DEATH(Load(two), "second live instance");
#ifdef NDEBUG
  Solo* first = Of<Solo>("Solo");
  Solo* twin = Of<Solo>("Twin");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(Solo::Instance, first);
  EXPECT_FALSE(twin->claimed);
  EXPECT_TRUE(Logged("a second Solo woke on 'Twin' while the Solo on 'Solo' is live"));
  engine.Destroy(&twin->gameObject());
  engine.Frame(0.02f);
  EXPECT_EQ(Solo::Instance, first);
#endif
}

// The first survives loads; the copy its scene brings again destroys its own object, as meant.
TEST_F(SceneSingletonTest, ARunWideOnesCopyFromALaterSceneGivesWayQuietly) {
  ASSERT_TRUE(Load(kKeeper));
  Keeper* first = Of<Keeper>("Keeper");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->claimed);
  for (int load = 0; load < 2; ++load) {
    ASSERT_TRUE(Load(kKeeper));
    engine.Frame(0.02f);
    EXPECT_EQ(Keeper::Instance, first) << "load " << load;
    EXPECT_EQ(engine.FindObjectsOfType<Keeper>().size(), 1u) << "load " << load;
  }
  EXPECT_FALSE(Logged("a second"));
}

TEST_F(SceneSingletonTest, TwoRunWideOnesInOneSceneAreAnError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string two = std::string(kKeeper) + R"(,{"name":"Twin","components":[{"type":"Keeper"}]})";
  EXPECT_DEBUG_DEATH(Load(two), "second live instance");
#ifdef NDEBUG
  engine.Frame(0.02f);
  EXPECT_EQ(Keeper::Instance, Of<Keeper>("Keeper"));
  EXPECT_EQ(engine.FindObjectsOfType<Keeper>().size(), 1u) << "the twin went as a copy does";
  EXPECT_TRUE(Logged("a second Keeper woke on 'Twin'"));
#endif
}

TEST(SceneArgs, ValuesByNameAndWholeNumbersThatReadOnlyWhenTheyAreOne) {
  SceneArgs args;
  EXPECT_TRUE(args.empty());
  args.SetInt("RestartQuest", 1).Set("From", "menu").Set("Count", "12").Set("Half", "1.5");
  EXPECT_TRUE(args.Has("RestartQuest"));
  EXPECT_FALSE(args.Has("restartquest")) << "names are exact";
  EXPECT_EQ(args.Get("From"), "menu");
  EXPECT_EQ(args.Get("Missing", "none"), "none");
  struct Case {
    const char* text;
    int read;  // with the fallback -7
  } cases[] = {{"12", 12},  {"-3", -3},      {"1.5", -7},          {" 7", -7},
               {"7 ", -7},  {"", -7},        {"99999999999", -7},  {"seven", -7}};
  for (const Case& c : cases) {
    args.Set("N", c.text);
    EXPECT_EQ(args.GetInt("N", -7), c.read) << "'" << c.text << "'";
  }
  EXPECT_EQ(args.GetInt("Missing", 4), 4);
  args.SetInt("RestartQuest", 0);
  EXPECT_EQ(args.GetInt("RestartQuest", 1), 0) << "set again replaces";
}

// A load's arguments reach the new scene's Awake and stay for that scene; a load that fails
// keeps the old scene's; the next load given none clears them.
TEST_F(SceneSingletonTest, ALoadsArgumentsBelongToTheSceneItPutsInPlace) {
  struct Reader : Component {
    void Awake() override { seen = Engine::Current().sceneArgs().GetInt("RestartQuest", 0); }
    int seen = -1;
  };
  TypeRegistry::Register<Reader>("ArgsReader");
  constexpr const char* kReader = R"({"name":"Reader","components":[{"type":"ArgsReader"}]})";
  ASSERT_TRUE(Load(kReader, SceneArgs().SetInt("RestartQuest", 1)));
  EXPECT_EQ(Of<Reader>("Reader")->seen, 1) << "read in Awake";
  const uint64_t loads = engine.sceneLoadCount();
  engine.Frame(0.02f);
  EXPECT_EQ(engine.sceneArgs().GetInt("RestartQuest", 0), 1) << "for the whole scene";
  EXPECT_FALSE(engine.LoadSceneFromJson("{broken", "bad", -1, SceneArgs().SetInt("Other", 1)));
  EXPECT_EQ(engine.sceneArgs().GetInt("RestartQuest", 0), 1) << "a failed load keeps the old";
  EXPECT_FALSE(engine.sceneArgs().Has("Other"));
  EXPECT_EQ(engine.sceneLoadCount(), loads);
  // So does one asked for at the end of the frame that finds no such scene.
  engine.LoadScene("no-such-scene", SceneArgs().SetInt("Other", 1));
  engine.Frame(0.02f);
  EXPECT_EQ(engine.sceneArgs().GetInt("RestartQuest", 0), 1);
  EXPECT_EQ(engine.sceneLoadCount(), loads);
  // The next load, given none, starts its scene with none.
  ASSERT_TRUE(Load(kReader));
  EXPECT_EQ(Of<Reader>("Reader")->seen, 0);
  EXPECT_TRUE(engine.sceneArgs().empty());
  EXPECT_EQ(engine.sceneLoadCount(), loads + 1);
}

}  // namespace
}  // namespace vigil::test
