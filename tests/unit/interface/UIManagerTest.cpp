/*
 * Checks how the HUD swaps its element groups, picks portraits and fills its bars. A test first
 * calls Load, which writes two small portraits into a temporary assets folder, builds a HUD scene
 * that names them and runs one frame before taking UIManager::Instance. The test then calls the
 * HUD and reads the result from the scene objects: their active flags, the texture an image holds,
 * or its fill amount. Player values go through PlayerStats, with an in-memory preference store in
 * place for the whole test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/hero/PlayerStats.h"
#include "game/interface/CustomSlider.h"
#include "game/interface/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "support/TestEngine.h"
#include "unit/prefs/TempDir.h"

namespace vigil::test {
namespace {

struct PrefsScope {
  std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
  PrefsScope() { Prefs::SetStore(store.get()); }
  // The destructor's body runs before the members are freed, so Prefs lets go of the store while
  // it still exists.
  ~PrefsScope() { Prefs::SetStore(nullptr); }
};

// Writes a 2x2 portrait of one grey level into the test's assets folder.
std::string Portrait(const TempDir& dir, const std::string& name, uint8_t grey) {
  // Four pixels of four bytes each, 16 in all; the fourth byte of a pixel gets the grey level too.
  std::vector<uint8_t> px(2 * 2 * 4, grey);
  EXPECT_TRUE(ImageFile::WritePng(dir.File(name), 2, 2, px));
  return name;
}

// A HUD with its four mode groups, the opponent's portrait and bar, and two opponent portraits.
class HudModesTest : public ::testing::Test {
 protected:
  // hudFields goes in front of further fields, so a caller's text must end with a comma. Passing
  // another text lets a test leave a group unset.
  void Load(const std::string& hudFields =
                R"("_commonElements":{"ref":"HUD/Common"},"_aimElements":{"ref":"HUD/Aim"},)") {
    // The files have to exist before the scene that names them is loaded.
    Portrait(assets, "a.png", 10);
    Portrait(assets, "b.png", 200);
    ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[
      {"name":"HUD","components":[{"type":"UIManager",)" +
                                             hudFields + R"(
         "_noFightElements":{"ref":"HUD/NoFight"},"_fightElements":{"ref":"HUD/Fight"},
         "_armorSlider":{"ref":"HUD/Common/Armor"},"_enemyHealthSlider":{"ref":"HUD/Fight/EnemyBar"},
         "_enemyIcon":{"ref":"HUD/Fight/Portrait"},"_enemyImages":["a.png","b.png"],
         "_heroIcon":{"ref":"HUD/Hero"},"_heroImages":["a.png","b.png"]}],
       "children":[
         {"name":"Common","children":[{"name":"Armor","components":[{"type":"Image","imageType":1},{"type":"CustomSlider"}]}]},
         {"name":"Aim","active":false},
         {"name":"Hero","components":[{"type":"Image"}]},
         {"name":"NoFight"},
         {"name":"Fight","active":false,"children":[
           {"name":"EnemyBar","components":[{"type":"Image","imageType":1},{"type":"CustomSlider"}]},
           {"name":"Portrait","components":[{"type":"Image"}]}]}]}]})",
                                         "hud"))
        << "bad fixture";
    engine.Frame(0.02f);
    hud = UIManager::Instance;
    ASSERT_NE(hud, nullptr);
  }
  // Walks all objects so that inactive ones are found too, and takes the first match by name. This
  // works because every name in the scene is used once.
  bool Active(const std::string& name) {
    for (auto& o : engine.objects())
      if (o->name() == name) return o->activeSelf();
    ADD_FAILURE() << name;
    return false;
  }
  Image* Img(const std::string& name) {
    for (auto& o : engine.objects())
      if (o->name() == name) return o->GetComponent<Image>();
    ADD_FAILURE() << name;
    return nullptr;
  }
  // Portraits are told apart by the texture's address, not by their pixels.
  Texture* PortraitShown() { return Img("Portrait")->sprite().get(); }

  // The game's project settings beside two portraits of the test's own.
  static std::string WithProject(const TempDir& dir) {
    // Runs while the engine member is being initialised, so the settings are in the folder before
    // the engine gets its path.
    std::filesystem::copy_file(std::string(VIGIL_ASSETS_DIR) + "/project.json",
                               dir.File("project.json"));
    return dir.path().string();
  }

  // The order of the members matters: the engine is built last of the three and destroyed first,
  // so the store and the assets folder outlast it.
  PrefsScope prefs;
  TempDir assets;
  TestEngine engine{WithProject(assets)};
  UIManager* hud = nullptr;
};

TEST_F(HudModesTest, AimingAndFightingSwapTheirOwnGroupsOnly) {
  Load();
  hud->ShowAimImage(true);
  EXPECT_FALSE(Active("Common"));
  EXPECT_TRUE(Active("Aim"));
  EXPECT_TRUE(Active("NoFight")) << "aiming leaves the fight groups alone";
  hud->ShowAimImage(false);
  EXPECT_TRUE(Active("Common"));
  EXPECT_FALSE(Active("Aim"));

  hud->OnFight(true, 1);
  EXPECT_FALSE(Active("NoFight"));
  EXPECT_TRUE(Active("Fight"));
  EXPECT_TRUE(Active("Common")) << "fighting leaves the aim groups alone";
  hud->OnFight(false, 1);
  EXPECT_TRUE(Active("NoFight"));
  EXPECT_FALSE(Active("Fight"));
}

TEST_F(HudModesTest, TheOpponentPortraitFollowsTheIndexAndStaysForOneOutOfRange) {
  Load();
  hud->OnFight(true, 1);
  Texture* second = PortraitShown();
  ASSERT_NE(second, nullptr);
  // Called again without ending the fight: the portrait changes to the new opponent at once.
  hud->OnFight(true, 0);
  Texture* first = PortraitShown();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  // With two portraits the valid indices are 0 and 1, so 2 is the first one past the end. The
  // fight group must still show, with the last valid portrait kept.
  for (int outOfRange : {-1, 2, 99}) {
    SCOPED_TRACE(outOfRange);
    hud->OnFight(true, outOfRange);
    EXPECT_EQ(PortraitShown(), first);
    EXPECT_TRUE(Active("Fight"));
  }
}

TEST_F(HudModesTest, TheHerosPortraitTurnsEvilBelowHalfStatus) {
  Load();
  // 50 still counts as good and 49 is the first evil value, so the pair pins the threshold from
  // both sides.
  PlayerStats::SetStatus(50);
  hud->UpdateStatus();
  Texture* good = Img("Hero")->sprite().get();
  PlayerStats::SetStatus(49);
  hud->UpdateStatus();
  Texture* evil = Img("Hero")->sprite().get();
  ASSERT_NE(good, nullptr);
  ASSERT_NE(evil, nullptr);
  EXPECT_NE(good, evil);
}

TEST_F(HudModesTest, BarsReadTheStoredArmorAndTheGivenOpponentHealth) {
  Load();
  PlayerStats::SetCurrentArmor(30);
  hud->SetArmor();
  // SetArmor takes no argument: it divides the stored armor by the maximum. SetEnemyHealth is
  // handed the fraction itself, so 0.25 fills a quarter.
  EXPECT_FLOAT_EQ(Img("Armor")->fillAmount(), 30.f / static_cast<float>(PlayerStats::Armor()));
  hud->SetEnemyHealth(0.25f);
  EXPECT_FLOAT_EQ(Img("EnemyBar")->fillAmount(), 0.25f);
}

TEST_F(HudModesTest, AMissingGroupIsNamedInTheLogAndTheOtherStillSwitches) {
  Load(R"("_aimElements":{"ref":"HUD/Aim"},)");
  // Cleared after loading, so only messages logged by the switch itself are searched.
  Log::ClearRing();
  hud->ShowAimImage(true);
  EXPECT_TRUE(Active("Aim"));
  bool named = false;
  for (const std::string& line : Log::Recent())
    named |= line.find("UIManager on 'HUD': _commonElements is not set") != std::string::npos;
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace vigil::test
