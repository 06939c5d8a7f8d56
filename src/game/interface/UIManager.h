#pragma once
// The head-up display of the game scene, reached through UIManager::Instance (set when it
// wakes, the last one woken wins; cleared when it is destroyed). Gameplay calls its refresh
// operations after changing the hero's stored stats; each reads the values from PlayerStats.
// This holds the level, health and armor refreshes, and the swaps between the HUD's modes:
// aiming (common elements or the aim elements) and fighting (no-fight or fight elements, with
// the opponent's portrait and bar). The other panels, game states and notices join it with the
// rest of the HUD.
#include <vector>

#include "game/interface/LocalizationManager.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Sprite.h"

namespace vigil {

class ClassBuilder;
class CustomSlider;
class GameObject;
class Image;
class QuestBase;
class QuestBorderWarning;
class QuestCompletePanel;
class QuestDialogWindow;
class Text;
class UIQuestLighter;
struct QuestReward;

class UIManager : public Component {
 public:
  static UIManager* Instance;

  // ---- Mission interface (the missions call these; each panel missing is logged) ----
  // Stops game time and opens the mission dialog: the current mission's title
  // (QuestManager::GetCurrentQuestName) over the localized `dialogText`.
  void ShowQuestDialog(LocalizationManager::TextItems dialogText);
  // The dialog's last page was closed: time runs again, the window hides, and the mission
  // manager hears OnDialogEnded.
  void HideQuestDialog();
  // Every lighter in _questLighters bound to this mission id and stage id gets Enable(show).
  void ShowQuestLighter(int questId, int stageId, bool show);
  // The zone border's verdict for this frame, forwarded to the HUD's border warning.
  void ShowQuestBorderWarning(bool show, QuestBase* quest);
  // Two seconds after a win: the result panel offers, pays and shows `reward` (the mission's
  // own record; the increased reward multiplies it in place).
  void ShowQuestCompletePanel(QuestReward& reward);
  QuestDialogWindow* dialogWindow() const;
  QuestBorderWarning* questBorderWarning() const;
  QuestCompletePanel* questCompletePanel() const;
  // ---- end of the mission interface ----

  void Awake() override;
  // Shows the stored level, bars and money as the scene starts.
  void Start() override;
  void OnDestroy() override;

  // Level text := PlayerStats::Level() in decimal.
  void SetLevel();
  // Health bar := CurrentHealth / Health (real division).
  void SetHealth();
  // Armor bar := CurrentArmor / Armor (real division).
  void SetArmor();
  // Experience bar := Exp / ExpToNextLevel; status bar := Status / 100. Either bar missing:
  // nothing (the HUD's own layout may leave them out). UpdateStatus also shows the hero's
  // portrait for the status: _heroImages[0] from 50 up, [1] below 50.
  void SetExp();
  void UpdateStatus();
  // Opponent's bar := `healthValue` (0..1: the caller passes health / starting health).
  void SetEnemyHealth(float healthValue);

  // Aiming: the common elements hide and the aim elements (aim image, hook button) show, or
  // back. Either group missing is logged; the other still switches.
  void ShowAimImage(bool show);
  // A fight starts (true) or ends: the no-fight elements and the fight elements swap. The
  // opponent's portrait becomes _enemyImages[enemyIndex] when the index is in range, else it
  // stays as it was.
  void OnFight(bool fight, int enemyIndex);
  // A level was gained (PlayerStats): SetLevel(), then the LevelUp sound through the sound
  // hub's Play event when a hub exists and something listens.
  void LevelUp();

  // Pickups: money text := PlayerStats::Money() in decimal.
  void SetMoney();
  // Hidden-objects counter := "<collected>/20"; shows its holder and hides it again 3 s of game
  // time later ("HideHidObjText"; a second notice adds a second delayed call).
  void ShowHiddenObjectsText();
  void HideHidObjText();
  static constexpr float HidObjTextTime = 3.0f;  // seconds

  static void Reflect(ClassBuilder& b);

 private:
  // Mission interface (scene data).
  Ref<QuestDialogWindow> _dialogWindow;
  Ref<QuestCompletePanel> _questCompletePanel;
  Ref<QuestBorderWarning> _questBorderWarning;
  std::vector<Ref<UIQuestLighter>> _questLighters;  // button highlights keyed by mission and stage
  static void ReflectMissionInterface(ClassBuilder& b);

  Ref<Text> _levelTextField;             // scene data: the level number
  Ref<CustomSlider> _healthSlider;       // scene data: the hero's health bar, fill 0..1
  Ref<CustomSlider> _armorSlider;        // scene data: the hero's armor bar
  Ref<CustomSlider> _expSlider;          // scene data, optional: the experience bar
  Ref<CustomSlider> _statusSlider;       // scene data, optional: the good/evil gauge as a bar
  Ref<Image> _heroIcon;                  // scene data, optional: the hero's portrait
  std::vector<Sprite> _heroImages;       // scene data: [0] good (status 50 up), [1] evil
  Ref<CustomSlider> _enemyHealthSlider;  // scene data: the opponent's bar (fight mode)
  Ref<Image> _enemyIcon;                 // scene data: the opponent's portrait
  std::vector<Sprite> _enemyImages;      // scene data: portraits by the opponent's EnemyIndex
  Ref<GameObject> _commonElements;       // scene data: shown when not aiming
  Ref<GameObject> _aimElements;          // scene data: shown while aiming
  Ref<GameObject> _noFightElements;      // scene data: shown outside a fight
  Ref<GameObject> _fightElements;        // scene data: shown during a fight
  // Pickups' side of the HUD (scene data).
  Ref<Text> _moneyTextField;                    // the money amount
  Ref<GameObject> _hiddenObjectsTextContainer;  // holder of the hidden-objects counter notice
  Ref<Text> _hidObjText;                        // the counter: found/20

  void SetGroup(const Ref<GameObject>& group, const char* field, bool active);
  CustomSlider* Bar(const Ref<CustomSlider>& bar, const char* field);
};

}  // namespace vigil
