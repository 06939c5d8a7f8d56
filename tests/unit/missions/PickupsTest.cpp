// Pickups on a small hero world: money pays 50..99 and refreshes the HUD, aid kits heal even at
// full health, a hidden object is collected once across two runs on one store file, the detector
// volume shows and hides a pickup's visible parts without taking it, and faults in the scene data
// are logged while the pickup still does its work.
#include <filesystem>

#include "game/hero/PlayerStats.h"
#include "game/interface/UIManager.h"
#include "game/missions/Money.h"
#include "game/missions/PickupsDump.h"
#include "platform/ui/Text.h"
#include "unit/hero/HeroFixture.h"

namespace vigil::test {
namespace {

// A pickup of `type` at `at`: a trigger on the object, one visible child.
std::string Pickup(const std::string& name, const std::string& type, Vec3 at, const std::string& fields = "") {
  return R"(,{"name":")" + name + R"(","transform":{"position":[)" + std::to_string(at.x) + "," +
         std::to_string(at.y) + "," + std::to_string(at.z) +
         R"(]},"components":[{"type":"SphereCollider","isTrigger":true,"radius":0.5,"center":[0,0.5,0]},{"type":")" +
         type + "\"" + fields + R"(}],"children":[{"name":"Look"}]})";
}

// The HUD with the labels the pickups refresh; `uiFields` replaces the default wiring.
std::string Hud(const std::string& uiFields = R"("_moneyTextField":{"ref":"HUD/Money"},
    "_hiddenObjectsTextContainer":{"ref":"HUD/HidObj"},"_hidObjText":{"ref":"HUD/HidObj/Count"},)") {
  return R"(,{"name":"HUD","components":[{"type":"Canvas"},{"type":"UIManager",)" + uiFields +
         R"("_levelTextField":{"ref":"HUD/Level"},"_healthSlider":{"ref":"HUD/Health"}}],"children":[
      {"name":"Money","components":[{"type":"RectTransform"},{"type":"Text"}]},
      {"name":"Level","components":[{"type":"RectTransform"},{"type":"Text"}]},
      {"name":"Health","components":[{"type":"RectTransform"},{"type":"Image"},{"type":"CustomSlider"}]},
      {"name":"HidObj","active":false,"children":[{"name":"Count","components":[{"type":"RectTransform"},{"type":"Text"}]}]}]})";
}

std::string MayorWithEffects(bool effects = true) {
  return std::string(R"(,{"name":"Mayor","components":[{"type":"Mayor")") +
         (effects ? R"(,"AidsParticleEffect":{"ref":"AidFx"},"HidObjParticleEffect":{"ref":"HidFx"})" : "") +
         R"(}]},{"name":"AidFx","active":false},{"name":"HidFx","active":false})";
}

class PickupsTest : public HeroTest {
 protected:
  std::string Text(const std::string& path) { return Obj(path).GetComponent<vigil::Text>()->text(); }
  // Objects named `name`: the effect's stand-in template and its copies.
  int Copies(const std::string& name) {
    int n = 0;
    for (auto& o : engine.objects()) n += o->name() == name;
    return n;
  }
  nlohmann::json Left() { return PickupsDump(engine); }
};

TEST_F(PickupsTest, MoneyPaysFiftyToNinetyNineEachAndTheHudShowsTheTotal) {
  // Thirty coins brought under the hero's feet at once: each pays once, on its own, and is gone.
  std::string coins;
  for (int i = 0; i < 30; ++i) coins += Pickup("Coin" + std::to_string(i), "Money", {30, 0, 0});
  PlayerStats::SetMoney(1000);
  std::vector<int> paid;
  struct Watch {
    std::vector<int>* paid;
    int last = 1000;
    void OnPlay(Sound s) {
      if (s != Sound::Cash) return;
      paid->push_back(PlayerStats::Money() - last);
      last = PlayerStats::Money();
    }
  } watch{&paid};
  Load(0, Hud() + MayorWithEffects() + coins);
  SoundManager::Instance->Play.Subscribe(&watch, &Watch::OnPlay);
  const int minAmount = Obj("Coin0").GetComponent<Money>()->MinAmount;
  for (int i = 0; i < 30; ++i) Obj("Coin" + std::to_string(i)).transform().SetPosition({0, 0, 0});
  Run(0.2f);
  ASSERT_EQ(paid.size(), 30u);
  for (int amount : paid) {
    EXPECT_GE(amount, minAmount);
    EXPECT_LE(amount, 99);
  }
  EXPECT_EQ(Text("HUD/Money"), std::to_string(PlayerStats::Money()));
  EXPECT_EQ(Left()["money"], 0);
  SoundManager::Instance->Play.Unsubscribe(&watch, &Watch::OnPlay);
}

TEST_F(PickupsTest, MoneyPaysTheAmountsItsTemplateGives) {
  PlayerStats::SetMoney(0);
  Load(0, Hud() + MayorWithEffects() +
              Pickup("Coin", "Money", {0, 0, 0}, R"(,"MinAmount":200,"MaxAmount":201)"));
  Run(0.2f);
  EXPECT_EQ(PlayerStats::Money(), 200);
  EXPECT_EQ(Text("HUD/Money"), "200");
}

TEST_F(PickupsTest, AidKitRefillsHealthAndIsUsedUpEvenAtFullHealth) {
  struct Case {
    int health;
  };
  for (const Case c : {Case{10}, Case{100}}) {
    SCOPED_TRACE(c.health);
    PlayerStats::SetCurrentHealth(c.health);
    sounds.played.clear();
    // No HUD here: its start would refill the health before the kit is reached.
    Load(0, MayorWithEffects() + Pickup("Kit", "Aid", {0, 0, 0}) + Pickup("FarKit", "Aid", {20, 0, 0}));
    Run(0.2f);
    EXPECT_EQ(PlayerStats::CurrentHealth(), PlayerStats::Health());
    EXPECT_EQ(sounds.Count(Sound::Aid), 1);
    EXPECT_EQ(Copies("AidFx"), 2);  // the template and one copy
    EXPECT_EQ(Left()["aid"], 1);    // the far one is still there
  }
}

TEST_F(PickupsTest, HiddenObjectIsCollectedOnceAcrossTwoRunsOnOneStore) {
  const std::string path = (std::filesystem::temp_directory_path() / "vigil_hidden_objects.sqlite").string();
  std::filesystem::remove(path);
  const std::string scene = Hud() + MayorWithEffects() + Pickup("Seven", "HiddenObject", {0, 0, 0}, R"(,"Index":7)") +
                            Pickup("Eight", "HiddenObject", {20, 0, 0}, R"(,"Index":8)");
  {
    auto store = PrefStore::Open(path);
    Prefs::SetStore(store.get());
    Load(0, scene);
    Run(0.2f);
    EXPECT_TRUE(PlayerStats::IsHidObjCollected(7));
    EXPECT_FALSE(PlayerStats::IsHidObjCollected(8));
    EXPECT_EQ(PlayerStats::HiddenObjectsCollected(), 1);
    EXPECT_EQ(sounds.Count(Sound::HiddenObject), 1);
    EXPECT_EQ(Copies("HidFx"), 2);
    EXPECT_EQ(Text("HUD/HidObj/Count"), "1/20");
    EXPECT_TRUE(Obj("HUD/HidObj").activeSelf());
    Run(Obj("HUD").GetComponent<UIManager>()->HidObjTextTime + 0.1f);
    EXPECT_FALSE(Obj("HUD/HidObj").activeSelf());
    Prefs::SetStore(nullptr);
  }
  {
    auto store = PrefStore::Open(path);
    Prefs::SetStore(store.get());
    sounds.played.clear();
    Load(0, scene);
    Run(0.2f);
    // Seven never shows again, so the hero standing on its spot takes nothing.
    EXPECT_EQ(PlayerStats::HiddenObjectsCollected(), 1);
    EXPECT_EQ(sounds.Count(Sound::HiddenObject), 0);
    EXPECT_EQ(Left()["hiddenObjects"], 1);
    Prefs::SetStore(prefs.store.get());
  }
  std::filesystem::remove(path);
}

TEST_F(PickupsTest, DetectorVolumeShowsAndHidesTheLookButNeverTakesThePickup) {
  Load(0, Hud() + MayorWithEffects() + Pickup("Coin", "Money", {30, 0, 0}) +
              R"(,{"name":"Volume","tag":"Detector","transform":{"position":[60,0,0]},
                  "components":[{"type":"Rigidbody","isKinematic":true},{"type":"SphereCollider","isTrigger":true,"radius":2}]})");
  const int money = PlayerStats::Money();
  GameObject& volume = Obj("Volume");
  volume.transform().SetPosition({30, 0, 0});
  Run(0.1f);
  EXPECT_TRUE(Obj("Coin/Look").activeSelf());
  volume.transform().SetPosition({60, 0, 0});
  Run(0.1f);
  GameObject& coin = Obj("Coin");
  EXPECT_FALSE(coin.transform().children()[0]->gameObject().activeSelf());
  EXPECT_EQ(PlayerStats::Money(), money);
  // Hidden, it is still taken when the hero reaches it.
  coin.transform().SetPosition({0, 0, 0});
  Run(0.1f);
  EXPECT_GT(PlayerStats::Money(), money);
  EXPECT_EQ(Left()["money"], 0);
}

TEST_F(PickupsTest, FaultsInTheSceneDataAreLoggedAndThePickupStillWorks) {
  struct Case {
    const char* what;
    std::string hud, mayor, pickup;
    const char* message;
    int money;   // added by the pickup at least
    int health;  // current health afterwards: the HUD's start refills it in every case
  };
  const Case cases[] = {
      {"money label unset",
       Hud(R"("_hiddenObjectsTextContainer":{"ref":"HUD/HidObj"},"_hidObjText":{"ref":"HUD/HidObj/Count"},)"),
       MayorWithEffects(), Pickup("Coin", "Money", {0, 0, 0}),
       "UIManager on 'HUD': _moneyTextField is not set", 50, 100},
      {"aid effect unset", Hud(), MayorWithEffects(false), Pickup("Kit", "Aid", {0, 0, 0}),
       "Mayor on 'Mayor': AidsParticleEffect is not set", 0, 100},
      {"counter holder unset",
       Hud(R"("_moneyTextField":{"ref":"HUD/Money"},"_hidObjText":{"ref":"HUD/HidObj/Count"},)"),
       MayorWithEffects(), Pickup("Gem", "HiddenObject", {0, 0, 0}, R"(,"Index":3)"),
       "UIManager on 'HUD': _hiddenObjectsTextContainer is not set", 0, 100},
      {"money range empty", Hud(), MayorWithEffects(),
       Pickup("Coin", "Money", {0, 0, 0}, R"(,"MinAmount":70,"MaxAmount":70)"),
       "Money on 'Coin': MaxAmount 70 is not above MinAmount 70; it pays MinAmount", 70, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerStats::SetCurrentHealth(40);
    const int money = PlayerStats::Money();
    Log::ClearRing();
    Load(0, c.hud + c.mayor + c.pickup);
    Run(0.2f);
    EXPECT_TRUE(Log::Contains(c.message)) << ::testing::PrintToString(Log::Recent(5));
    EXPECT_GE(PlayerStats::Money() - money, c.money);
    EXPECT_EQ(PlayerStats::CurrentHealth(), c.health);
    EXPECT_EQ(Left()["money"].get<int>() + Left()["aid"].get<int>() + Left()["hiddenObjects"].get<int>(), 0);
  }
}

}  // namespace
}  // namespace vigil::test
