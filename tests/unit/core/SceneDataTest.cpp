/*
 * Runs scene JSON through the engine's loader and checks what comes out: objects, fields and
 * references on success, or a precise message and an untouched old scene on failure. The tests
 * share a fixture that gives each one its own engine and an emptied Journal, where a waking
 * Recorder leaves entries such as 'Thug.Awake'. The usual path is to load a text, look objects up
 * by path with Find, then read the Recorder's fields or the recent log lines. Templates are added
 * from JSON and copied with Instantiate, and a parameterised test runs the table of broken texts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CoreTestTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

class SceneData : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader looks component types up by name, so this must come before any text with a
    // Recorder in it is loaded; without it such a text is refused for an unknown component type.
    TypeRegistry::Register<Recorder>("Recorder");
    // The Journal is not a member of the fixture, so entries left by an earlier test in the same
    // process would upset the checks that it is empty.
    Journal().clear();
  }
  // Built anew for each test, before SetUp runs. It gets the real assets folder because the scene
  // file test loads scenes from there by index and name.
  TestEngine engine{VIGIL_ASSETS_DIR};
};

TEST_F(SceneData, FieldsAndReferencesLoadByIdAndPath) {
  // The references cover an id ("hero"), a path ("Hero/Gear") and a plain name ("Other"). "Other"
  // stands after the object that refers to it, so references can only be resolved once the objects
  // of the whole text exist.
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[
    {"name":"Hero","id":"hero","tag":"Player","layer":"Road",
     "transform":{"position":[1,2,3],"rotation":[0,90,0],"scale":[2,2,2]},
     "components":[{"type":"Recorder","speed":0.15,"count":3,"label":"x","target":{"ref":"Hero/Gear"},
                    "other":{"ref":"Other"},"list":[{"ref":"hero"},{"ref":"Hero/Gear"}]}],
     "children":[{"name":"Gear","transform":{"position":[0,0,1]}}]},
    {"name":"Other","components":[{"type":"Recorder","enabled":false}]}]})", "t"));
  GameObject* hero = engine.Find("Hero");
  ASSERT_NE(hero, nullptr);
  auto* r = hero->GetComponent<Recorder>();
  EXPECT_FLOAT_EQ(r->speed, 0.15f);
  EXPECT_EQ(r->count, 3);
  // The type of the field decides what a reference yields: the object itself here, its Recorder
  // for `other`, and its Transform for the items of `list`.
  EXPECT_EQ(r->target.get(), engine.Find("Hero/Gear"));
  EXPECT_EQ(r->other.get(), engine.Find("Other")->GetComponent<Recorder>());
  EXPECT_FALSE(r->other->enabled());
  ASSERT_EQ(r->list.size(), 2u);
  EXPECT_EQ(r->list[0].get(), &hero->transform());
  // The text gives the layer by name; "Road" resolves to index 11.
  EXPECT_EQ(hero->layer(), 11);
  EXPECT_TRUE(hero->CompareTag("Player"));
  // The child sits one unit ahead of a hero turned 90 degrees and scaled 2: at x + 2.
  Vec3 gear = engine.Find("Hero/Gear")->transform().position();
  EXPECT_NEAR(gear.x, 3, 1e-4);
  // The turn moves the scaled offset (0,0,2) to (2,0,0), so z stays at the hero's own 3; a load
  // that ignored the rotation would give 5.
  EXPECT_NEAR(gear.z, 3, 1e-4);
}

TEST_F(SceneData, InstantiateRemapsReferencesInsideTheCopy) {
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[{"name":"World"}]})", "t"));
  std::string err;
  GameObject* tpl = engine.AddTemplateFromJson("thug", R"({"objects":[
    {"name":"Thug","components":[{"type":"Recorder","target":{"ref":"Thug/Fist"},"other":{"ref":"Thug"}}],
     "children":[{"name":"Fist"}]}]})", &err);
  ASSERT_NE(tpl, nullptr) << err;
  auto* original = tpl->GetComponent<Recorder>();
  // This value is not in the JSON, so finding it in a copy proves that Instantiate copies the
  // template object as it is now and does not read the text again.
  original->label = "set after load";
  GameObject* world = engine.Find("World");
  original->list = {Ref<Transform>(&world->transform())};  // outside the copy: kept as is

  GameObject* a = engine.Instantiate(*tpl, Vec3(0), Quat(1, 0, 0, 0));
  // A second copy shows that each one is remapped to its own children; with one copy, a mix-up
  // between copies would go unnoticed.
  GameObject* b = engine.Instantiate(*tpl, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
  auto* ra = a->GetComponent<Recorder>();
  auto* rb = b->GetComponent<Recorder>();
  EXPECT_EQ(ra->target.get(), a->FindChild("Fist"));
  EXPECT_EQ(rb->target.get(), b->FindChild("Fist"));
  // A reference to a component is remapped as well: the template's Recorder points at itself, so
  // the copy's must point at the copy's.
  EXPECT_EQ(ra->other.get(), ra);
  EXPECT_EQ(ra->label, "set after load");
  EXPECT_EQ(ra->list[0].get(), &world->transform());
  EXPECT_EQ(original->target.get(), tpl->FindChild("Fist"));  // the template is untouched
}

TEST_F(SceneData, CopiesMadeAheadAreFreshCopiesAsleepUntilTakenAndRefillOverLaterFrames) {
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[{"name":"World"}]})", "t"));
  std::string err;
  // The references run down from Thug to Fist, back to the same object, and up from Knuckle to
  // Thug and Fist, so remapping is tested for targets both above and below the object that holds
  // them.
  GameObject* tpl = engine.AddTemplateFromJson("thug", R"({"objects":[
    {"name":"Thug","components":[{"type":"Recorder","label":"thug","target":{"ref":"Thug/Fist"},"other":{"ref":"Thug"}}],
     "children":[{"name":"Fist","children":[{"name":"Knuckle","components":[{"type":"Recorder",
        "target":{"ref":"Thug"},"list":[{"ref":"Thug/Fist"}]}]}]}]}]})", &err);
  ASSERT_NE(tpl, nullptr) << err;
  GameObject* world = engine.Find("World");
  // Adds a target outside the template as the second list item, next to one inside it, so a single
  // list has one item to remap and one to keep.
  tpl->FindChild("Fist/Knuckle")->GetComponent<Recorder>()->list.push_back(Ref<Transform>(&world->transform()));
  // Emptied once the template is ready, so that what is counted from here on comes from the
  // copies.
  Journal().clear();

  engine.PrepareCopies(*tpl, 2);
  EXPECT_EQ(engine.preparedCopies(*tpl), 2);
  // Neither the template nor the two copies in stock can be reached by name; game code that
  // searches the scene must not meet a sleeping copy.
  EXPECT_EQ(engine.Find("Thug"), nullptr);
  EXPECT_TRUE(Journal().empty());  // made, not woken
  engine.Frame(0.02f);
  EXPECT_TRUE(Journal().empty());  // and never stepped

  // Two taken from the stock and one made on the spot look the same and each points into itself.
  std::vector<GameObject*> copies;
  // The stock holds two, so the third call finds it empty and has to build its copy during the
  // call. Positions 0, 1 and 2 along x tell the copies apart.
  for (int i = 0; i < 3; ++i) copies.push_back(engine.Instantiate(*tpl, Vec3(float(i), 0, 0), Quat(1, 0, 0, 0)));
  EXPECT_EQ(engine.preparedCopies(*tpl), 0);
  // Waking belongs to the taking: three calls give three Awakes, whether or not the copy came from
  // the stock.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Thug.Awake"), 3);
  for (int i = 0; i < 3; ++i) {
    GameObject* c = copies[i];
    SCOPED_TRACE(i);
    EXPECT_TRUE(c->activeInHierarchy());
    EXPECT_NEAR(c->transform().position().x, float(i), 1e-5);
    auto* r = c->GetComponent<Recorder>();
    EXPECT_EQ(r->label, "thug");
    EXPECT_EQ(r->target.get(), c->FindChild("Fist"));
    EXPECT_EQ(r->other.get(), r);
    auto* k = c->FindChild("Fist/Knuckle")->GetComponent<Recorder>();
    // The reference from the grandchild up to the root must reach this copy's root, not the
    // template's or that of another copy.
    EXPECT_EQ(k->target.get(), c);
    ASSERT_EQ(k->list.size(), 2u);
    EXPECT_EQ(k->list[0].get(), &c->FindChild("Fist")->transform());
    EXPECT_EQ(k->list[1].get(), &world->transform());  // outside the template: kept
  }
  // One stocked copy must not be handed out twice.
  EXPECT_NE(copies[0], copies[1]);

  // The frame that instantiated makes nothing; later frames make the two again, bit by bit.
  engine.Frame(0.02f);
  EXPECT_EQ(engine.preparedCopies(*tpl), 0);
  // Refilling is spread over frames, so the test waits for the count and does not expect it after
  // a fixed number of frames. The limit of ten makes a stock that stays short fail the next check
  // instead of looping for ever.
  for (int i = 0; i < 10 && engine.preparedCopies(*tpl) < 2; ++i) engine.Frame(0.02f);
  EXPECT_EQ(engine.preparedCopies(*tpl), 2);
  // Still three: the refilled copies are asleep like the first two were.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Thug.Awake"), 3);

  // World is an ordinary scene object. Asking for copies of it is logged and leaves no stock, but
  // does not stop the program.
  engine.PrepareCopies(*world, 1);
  EXPECT_TRUE(Log::Contains("copies made ahead of 'World', which is no template"));
  EXPECT_EQ(engine.preparedCopies(*world), 0);

  // A scene load drops them; a copy made then is whole all the same.
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[{"name":"World"}]})", "t2"));
  EXPECT_EQ(engine.preparedCopies(*tpl), 0);
  // The template itself outlives the scene load, so the same pointer can still be copied after the
  // stock is gone.
  GameObject* late = engine.Instantiate(*tpl);
  EXPECT_EQ(late->GetComponent<Recorder>()->target.get(), late->FindChild("Fist"));
}

TEST_F(SceneData, TemplateCopiesTakeComponentsAndPatchesOfTheirChildren) {
  std::string err;
  // The name given here is the key that the scene's "template" field and LoadTemplate use below to
  // find the same template.
  ASSERT_NE(engine.AddTemplateFromJson("templates/body.json", R"({"objects":[
    {"name":"Body","children":[{"name":"Arm","children":[{"name":"Hand"}]}]}]})", &err), nullptr) << err;
  // The root's Recorder refers to the id "fist", which only the patch gives to Arm/Hand. The
  // reference therefore has to be resolved after the patches are applied.
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[
    {"template":"templates/body.json","name":"Hero","transform":{"position":[1,0,0]},
     "components":[{"type":"Recorder","target":{"ref":"fist"}}],
     "patch":[{"path":"Arm/Hand","id":"fist","tag":"Player","components":[{"type":"Recorder","count":2}]}]}]})",
                                       "t"));
  GameObject* hero = engine.Find("Hero");
  ASSERT_NE(hero, nullptr);
  GameObject* hand = hero->FindChild("Arm/Hand");
  EXPECT_EQ(hero->GetComponent<Recorder>()->target.get(), hand);
  EXPECT_EQ(hand->GetComponent<Recorder>()->count, 2);
  EXPECT_TRUE(hand->CompareTag("Player"));
  // The patch belongs to the copy: had it been applied to the template, later copies would carry
  // the extra Recorder too.
  EXPECT_EQ(engine.LoadTemplate("templates/body.json")->FindChild("Arm/Hand")->GetComponent<Recorder>(), nullptr);
  // A patch whose path matches no child refuses the whole load; it is not skipped.
  EXPECT_FALSE(engine.LoadSceneFromJson(
      R"({"objects":[{"template":"templates/body.json","patch":[{"path":"Leg","components":[]}]}]})", "bad"));
  EXPECT_TRUE(Log::Contains("patch: no child 'Leg' in the template"));
}

struct BadCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // characters that GoogleTest accepts there.
  const char* name;
  const char* json;
  // Has to occur in the last line logged by the load; it need not be the whole line.
  const char* message;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from SceneData.
class LoadErrors : public SceneData, public ::testing::WithParamInterface<BadCase> {};

TEST_P(LoadErrors, NameFileObjectAndFieldAndLeaveTheOldSceneAlone) {
  // Gives the failed load something to damage: an object, an active scene name and a component
  // that has already woken.
  ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[{"name":"Old","components":[{"type":"Recorder"}]}]})", "old"));
  // Must follow the first load, whose own Recorder would otherwise leave entries and spoil the
  // last check.
  Journal().clear();
  Log::ClearRing();
  EXPECT_FALSE(engine.LoadSceneFromJson(GetParam().json, "assets/scenes/bad.json"));
  auto lines = Log::Recent(5);
  ASSERT_FALSE(lines.empty());
  // Looks at the newest line alone, so a later, vaguer message would fail the test even if the
  // exact one had been logged before it.
  EXPECT_NE(lines.back().find(GetParam().message), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("assets/scenes/bad.json"), std::string::npos) << lines.back();
  EXPECT_NE(engine.Find("Old"), nullptr);
  EXPECT_EQ(engine.activeSceneName(), "old");
  EXPECT_TRUE(Journal().empty());  // nothing of the bad file woke up
}

// Several numbers are chosen because cutting them down would give a valid value: mode 256 is 0 in
// one byte, 18446744073709551615 is 255, and layer 4294967296 is 0 in 32 bits. The range must
// therefore be checked before the conversion. 2147483648 is one past the largest int, and 4e38 is
// just above the largest float, about 3.4e38. Columns point at the number itself: 89 characters
// precede 1e999 in "pastDouble", hence 1:90.
INSTANTIATE_TEST_SUITE_P(
    Core, LoadErrors,
    ::testing::Values(
        BadCase{"syntax", "{\"objects\": [ {\"name\": }", "bad.json:1:"},
        BadCase{"unknownType", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
                "object 'A': unknown component type 'Nope'"},
        BadCase{
            "unknownField",
            R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Recorder","sped":1}]}]}]})",
            "object 'A/B': field 'Recorder.sped': unknown field"},
        BadCase{"wrongType",
                R"({"objects":[{"name":"A","components":[{"type":"Recorder","speed":"fast"}]}]})",
                "field 'Recorder.speed': expected a number, got a string"},
        BadCase{"notWhole",
                R"({"objects":[{"name":"A","components":[{"type":"Recorder","count":1.5}]}]})",
                "field 'Recorder.count': expected a whole number"},
        BadCase{
            "dangling",
            R"({"objects":[{"name":"A","components":[{"type":"Recorder","target":{"ref":"Ghost"}}]}]})",
            "field 'Recorder.target': dangling reference 'Ghost'"},
        BadCase{
            "wrongComponent",
            R"({"objects":[{"name":"A","components":[{"type":"Recorder","other":{"ref":"B"}}]},{"name":"B"}]})",
            "field 'Recorder.other': object 'B' has no Recorder"},
        BadCase{
            "escapes",
            R"({"objects":[{"name":"A","components":[{"type":"Recorder","model":"../../etc/passwd"}]}]})",
            "field 'Recorder.model': asset path '../../etc/passwd' leaves assets/"},
        BadCase{
            "absolute",
            R"({"objects":[{"name":"A","components":[{"type":"Recorder","model":"/etc/passwd"}]}]})",
            "must be relative to assets/"},
        BadCase{"unknownTag", R"({"objects":[{"name":"A","tag":"Nobody"}]})",
                "object 'A': unknown tag 'Nobody'"},
        BadCase{"badLayer", R"({"objects":[{"name":"A","layer":40}]})",
                "object 'A': 'layer' must be"},
        BadCase{"objectField", R"({"objects":[{"name":"A","colour":1}]})",
                "object 'A': unknown field 'colour'"},
        BadCase{"missingTemplate", R"({"objects":[{"template":"templates/none.json","name":"T"}]})",
                "object 'T': template 'templates/none.json'"},
        BadCase{"notObjects", R"([1,2,3])", "expected an object with an \"objects\" list"},
        // Numbers a double cannot hold are refused by the parser, which still names the field
        // from what it has read; those a double holds but the field's type does not, by the field.
        BadCase{
            "pastDouble",
            R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Recorder","speed":1e999}]}]}]})",
            "bad.json:1:90: object 'A/B': field 'Recorder.speed': number out of range '1e999'"},
        BadCase{"pastDoubleInTransform",
                R"({"objects":[{"name":"A","transform":{"position":[0,-1e400,0]}}]})",
                "object 'A': field 'transform.position[1]': number out of range '-1e400'"},
        BadCase{
            "pastDoubleInPatch",
            R"({"objects":[{"template":"templates/thug_0.json","patch":[{"path":"x","layer":1e999}]}]})",
            "object 'GameObject': field 'patch[0].layer': number out of range"},
        BadCase{"pastFloat",
                R"({"objects":[{"name":"A","components":[{"type":"Recorder","speed":-1e300}]}]})",
                "object 'A': field 'Recorder.speed': number out of range for a float"},
        BadCase{"pastFloatInTransform",
                R"({"objects":[{"name":"A","transform":{"scale":[1,1,4e38]}}]})",
                "object 'A': transform.scale: item 2: number out of range for a float"},
        BadCase{"pastInt",
                R"({"objects":[{"name":"A","components":[{"type":"Recorder","count":1e300}]}]})",
                "field 'Recorder.count': number out of range -2147483648..2147483647"},
        BadCase{
            "pastIntByOne",
            R"({"objects":[{"name":"A","components":[{"type":"Recorder","count":2147483648}]}]})",
            "field 'Recorder.count': number out of range"},
        BadCase{"pastEnum",
                R"({"objects":[{"name":"A","components":[{"type":"Recorder","mode":256}]}]})",
                "field 'Recorder.mode': number out of range 0..255"},
        BadCase{
            "pastEnumUnsigned",
            R"({"objects":[{"name":"A","components":[{"type":"Recorder","mode":18446744073709551615}]}]})",
            "field 'Recorder.mode': number out of range"},
        BadCase{"pastLayer", R"({"objects":[{"name":"A","layer":4294967296}]})",
                "object 'A': 'layer' must be 0..31"},
        // Tunables with a sensible range, and numbers too small for a double.
        BadCase{"pastRange",
                R"({"objects":[{"name":"A","components":[{"type":"Recorder","reward":-1}]}]})",
                "object 'A': field 'Recorder.reward': number out of range 0..1000000"},
        BadCase{"pastFractionRange",
                R"({"objects":[{"name":"A","components":[{"type":"Recorder","share":1.5}]}]})",
                "object 'A': field 'Recorder.share': number out of range 0..1"},
        BadCase{"belowDouble",
                R"({"objects":[{"name":"A","components":[{"type":"Recorder","share":1e-999}]}]})",
                "bad.json:1:66: object 'A': field 'Recorder.share': number out of range '1e-999' "
                "(too small: it would read as 0)"}),
    [](const auto& p) { return std::string(p.param.name); });

// What loads but is most likely a mistake is said: a key given twice in one object (the later
// value is used), named by file, line and key, and siblings of one name (a path reaches the first).
TEST_F(SceneData, RepeatedKeysAndSameNamedSiblingsAreWarnedWhereTheyAre) {
  struct Case {
    const char* json;
    const char* warning;
  };
  const Case cases[] = {
      {"{\"objects\":[{\"name\":\"A\",\n \"name\":\"B\"}]}",
       "dup.json:2:2: object 'B': field 'name': duplicate key 'name'"},
      {"{\"objects\":[{\"name\":\"A\",\"components\":[{\"type\":\"Recorder\",\n\"speed\":1,"
       "\"speed\":2}]}]}",
       "dup.json:2:11: object 'A': field 'Recorder.speed': duplicate key 'speed': the later value "
       "is used"},
      {"{\"objects\":[],\"objects\":[{\"name\":\"A\"}]}",
       "dup.json:1:15: field 'objects': duplicate key 'objects'"},
      {"{\"objects\":[{\"name\":\"A\",\"transform\":{\"position\":[1,2,3],\"\\u0070osition\":[4,5,"
       "6]}}]}",
       "field 'transform.position': duplicate key 'position'"},
      {R"({"objects":[{"name":"A"},{"name":"A"}]})",
       "dup.json: object 'A': more than one object of this name"},
      {R"({"objects":[{"name":"P","children":[{"name":"C"},{"name":"D"},{"name":"C"}]}]})",
       "dup.json: object 'P/C': more than one object of this name under the same parent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Without this a warning from an earlier row could satisfy the check for the current one.
    Log::ClearRing();
    EXPECT_TRUE(engine.LoadSceneFromJson(c.json, "dup.json"));
    EXPECT_TRUE(Log::Contains(c.warning)) << testing::PrintToString(Log::Recent(3));
  }
  // Loads the row with two positions again, since the loop ends with another row's scene in place.
  // The index is tied to the table: a row added or moved before it must change it.
  ASSERT_TRUE(engine.LoadSceneFromJson(cases[3].json, "dup.json"));
  ASSERT_NE(engine.Find("A"), nullptr);
  // The two values are [1,2,3] and [4,5,6], so x tells which one was used.
  EXPECT_EQ(engine.Find("A")->transform().localPosition().x, 4) << "the later value is used";
  // Unnamed siblings (the editor's default name) are reached by no path: nothing to say.
  Log::ClearRing();
  EXPECT_TRUE(engine.LoadSceneFromJson(R"({"objects":[{},{},{"name":"X"}]})", "plain.json"));
  EXPECT_TRUE(Log::Recent(5).empty()) << testing::PrintToString(Log::Recent(5));
}

// However long a value in a file, the message about it quotes only its start.
TEST_F(SceneData, MessagesQuoteOnlyTheStartOfAHugeValue) {
  // 1 << 20 is 1048576 characters, far beyond what a log line should carry.
  const std::string huge(1 << 20, 'x');
  // One row for each kind of text a message quotes: component type, tag, field name, reference,
  // asset path and id. The last row is refused because two objects share one id.
  const std::string cases[] = {
      R"({"objects":[{"name":"A","components":[{"type":")" + huge + R"("}]}]})",
      R"({"objects":[{"name":"A","tag":")" + huge + R"("}]})",
      R"({"objects":[{"name":"A",")" + huge + R"(":1}]})",
      R"({"objects":[{"name":"A","components":[{"type":"Recorder","target":{"ref":")" + huge +
          R"("}}]}]})",
      R"({"objects":[{"name":"A","components":[{"type":"Recorder","model":"../)" + huge +
          R"("}]}]})",
      R"({"objects":[{"name":"A","id":")" + huge + R"("},{"name":"B","id":")" + huge + R"("}]})",
  };
  for (const std::string& c : cases) {
    Log::ClearRing();
    EXPECT_FALSE(engine.LoadSceneFromJson(c, "huge.json"));
    auto lines = Log::Recent(3);
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(lines.back().size(), 400u) << lines.back().substr(0, 200);
    // The quote must be cut within the x's and be followed by a number starting with 10. That fits
    // both lengths in the table, 1048576 and, with "../" in front, 1048579.
    EXPECT_NE(lines.back().find("xxx...' (10"), std::string::npos) << lines.back().substr(0, 300);
  }
}

// A chain of objects `levels` deep, each the only child of the one before.
std::string Chain(int levels) {
  // Chain(2) gives two objects named N, the inner one with an empty list of children.
  std::string s = R"({"objects":[)";
  for (int i = 0; i < levels; ++i) s += R"({"name":"N","children":[)" + std::string(i + 1 < levels ? "" : "\n");
  for (int i = 0; i < levels; ++i) s += "]}";
  return s + "]}";
}

TEST_F(SceneData, NestingPastTheLimitIsRefusedAtItsLineBeforeAnythingIsBuilt) {
  // The file's own list and object take two levels, each object two more.
  const int deepest = (kMaxJsonDepth - 2) / 2;
  // With a limit of 128 this is 63 objects: 2 + 2 * 63 = 128 levels, exactly the limit, which must
  // still load. One object more makes 130.
  ASSERT_TRUE(engine.LoadSceneFromJson(Chain(deepest), "deep.json"));
  EXPECT_EQ(engine.Find("N")->transform().childCount(), 1);
  Log::ClearRing();
  EXPECT_FALSE(engine.LoadSceneFromJson(Chain(deepest + 1), "deeper.json"));
  EXPECT_TRUE(Log::Contains("deeper.json:1:")) << Log::Recent(1).back();
  // Far past the limit (this used to overflow the stack): refused as fast, named by its line.
  EXPECT_FALSE(engine.LoadSceneFromJson(Chain(100000), "deepest.json"));
  EXPECT_TRUE(Log::Contains("deepest.json:1:")) << Log::Recent(1).back();
  EXPECT_TRUE(Log::Contains("nest deeper than 128 levels"));
  // The first line opens two levels, so column n of the second line opens level n + 2. Column 126
  // reaches level 128, and column 127 is the first one refused.
  EXPECT_FALSE(engine.LoadSceneFromJson("{\"objects\":[\n" + std::string(200, '[') + "\"]]]\"", "lists.json"));
  EXPECT_TRUE(Log::Contains("lists.json:2:127: lists and objects nest deeper"));
  // The last text that loaded is still the active scene after all the refusals.
  EXPECT_EQ(engine.activeSceneName(), "deep.json");
}

TEST_F(SceneData, SceneFilesLoadByIndexAndName) {
  // LoadSceneNow puts the scene in place before it returns, unlike LoadScene below, so the name
  // can be checked without running a frame.
  ASSERT_TRUE(engine.LoadSceneNow(0));
  EXPECT_EQ(engine.activeSceneName(), "menu");
  engine.LoadScene("game");
  EXPECT_EQ(engine.activeSceneName(), "menu");  // applied at the end of the frame
  engine.Frame(0.02f);
  EXPECT_EQ(engine.activeSceneName(), "game");
  // A scene loaded by name still knows its build index: "menu" is 0 and "game" is 1.
  EXPECT_EQ(engine.activeSceneIndex(), 1);
  Log::ClearRing();
  // An index with no scene behind it returns false and is logged with its number.
  EXPECT_FALSE(engine.LoadSceneNow(7));
  EXPECT_TRUE(Log::Contains("no scene with build index 7"));
}

}  // namespace
}  // namespace vigil::test
