#pragma once
// The head-up display of the game scene, reached through UIManager::Instance (a scene
// singleton: set when it wakes, cleared when it is destroyed, one per scene, SceneSingleton.h).
// Gameplay calls its refresh operations after changing the hero's stored stats; each reads the
// values from PlayerStats.
// This holds the level, health and armor refreshes, and the swaps between the HUD's modes:
// aiming (common elements or the aim elements) and fighting (no-fight or fight elements, with
// the opponent's portrait and bar). It owns the screen state (GameStates: the game panel, the
// pause and settings panels, the end panel), stops and restarts game time for them, answers the
// back key, and shows the popup, the tip line and the text window.
#include <functional>
#include <string>
#include <vector>

#include "game/interface/EndType.h"
#include "game/interface/LocalizationManager.h"
#include "game/monetisation/IShowVideo.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneSingleton.h"
#include "platform/ui/Sprite.h"

namespace vigil {

class ArrowIndicator;
class ClassBuilder;
class CustomSlider;
class EndPanel;
class GameObject;
class Image;
class QuestBase;
class QuestBorderWarning;
class QuestCompletePanel;
class QuestDialogWindow;
class RewardedAdPanelScript;
class Text;
class TextWindow;
class TipsPanel;
class UIQuestLighter;
struct QuestReward;

class UIManager : public Component, public IShowVideo, public SceneSingleton<UIManager> {
 public:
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
  // Two seconds after a win: the result panel offers, pays and shows `reward`; when the
  // increased reward is taken it tells `onRateTaken` the rate, for the mission's own record.
  void ShowQuestCompletePanel(const QuestReward& reward, std::function<void(int rate)> onRateTaken);
  QuestDialogWindow* dialogWindow() const;
  QuestBorderWarning* questBorderWarning() const;
  QuestCompletePanel* questCompletePanel() const;
  // The armor offer the HUD revives with; the mission dialog offers armor through it too.
  RewardedAdPanelScript* rewardPanel() const;
  // ---- end of the mission interface ----

  void Awake() override;
  // The scene's start, in this order: time runs (the scene's reasons for stopping it dropped,
  // TimeStops); the hero at full health (CurrentHealth :=
  // Health); every bar and text refreshed; the armor fanfare when a watched video granted armor
  // (ShowArmorBonus, then the stored flag cleared); the current mission begun when the scene
  // was loaded for a restart (QuestManager::SceneLoadedForRestart; then the stored RestartQuest
  // cleared); the game music.
  void Start() override;
  void OnDestroy() override;

  // Level text := PlayerStats::Level() in decimal.
  void SetLevel();
  // Health bar := CurrentHealth / Health (real division).
  void SetHealth();
  // Armor bar := CurrentArmor / Armor (real division).
  void SetArmor();
  // Experience bar := Exp / ExpToNextLevel, text "<Exp>/<ExpToNextLevel>" (both truncated);
  // status gauge := Status / 100. A bar or label missing: that part is skipped (the HUD's own
  // layout may leave them out). UpdateStatus also shows the hero's portrait for the status:
  // _heroImages[0] from 50 up, [1] below 50.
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
  // A level was gained (PlayerStats::LevelGained, for the current HUD): SetLevel(), then the
  // LevelUp sound through the sound hub's Play event when a hub exists and something listens.
  void LevelUp();

  // Pickups: money text := PlayerStats::Money() in decimal.
  void SetMoney();
  // Hidden-objects counter := "<collected>/20"; shows its holder and hides it again 3 s of game
  // time later ("HideHidObjText"; a second notice adds a second delayed call).
  void ShowHiddenObjectsText();
  void HideHidObjText();
  float HidObjTextTime = 3.0f;  // seconds

  // ---- game states, pause, end panel and notices ----
  // The screen state. Game at load; Pause and Settings show their panels over stopped time; End
  // shows the hero's death panel and only a scene load leaves it.
  enum class GameStates : int { Game = 0, Pause = 1, Settings = 2, End = 3 };
  static const char* StateName(GameStates state);  // "Game", "Pause", ...
  GameStates state() const { return _state; }

  // Stored "RestartQuest" (1 true, anything else false; default 0): set by Restart() before the
  // reload, cleared by the next scene's start. Writing stores and flushes at once. The restart
  // itself rides the reload (QuestManager::RestartArgs): a flag left set by a restart that never
  // reached its scene begins nothing at a later start, which clears it.
  static bool RestartQuest();
  static void SetRestartQuest(bool restart);

  // The back key (Escape, the device's back key) went down this frame: OnBack().
  void Update() override;
  // The app goes to the background while playing (state Game): the pause panel opens over
  // stopped time, so coming back shows it and not a running game. In any state time stands
  // still while the app is away (the reason Background).
  void OnApplicationPause(bool paused) override;

  // _state := state; the game, pause and settings panels off and the end panel hidden; then
  // Game shows the game panel, Pause the pause panel, Settings the settings panel, End the end
  // panel for a hero death. The pause and settings panels hold time stopped (and the sound) as
  // the reason PausePanel, the hero's end panel as EndPanel (TimeStops); other reasons (a
  // window, a dialog, an advert) keep time stopped in every state.
  void SwitchState(GameStates state);
  // Buttons. Pause: SwitchState(Pause). UnPause: SwitchState(Game). Settings:
  // SwitchState(Settings), time still stopped for the panel.
  void Pause();
  void UnPause();
  void Settings();
  // Game: like Pause(); Pause: like UnPause(); Settings: back to the pause panel, time still
  // stopped; End: nothing.
  void OnBack();
  // The hero died outside a mission: SwitchState(End), time stopped for the panel.
  void End();
  // A mission ended badly: time stopped (EndPanel) and the end panel for `endType`; the state
  // stays as it was and the game panel stays up (so the back key turns it into the pause panel).
  void OnMissionFailed(EndType endType);
  // End panel buttons. Restart: RestartQuest := true, the active scene reloaded by name with
  // the restart argument (QuestManager::RestartArgs).
  // Resume: the end panel hidden and its hold on time taken back, the state unchanged. Revive: the
  // armor offer (kind Armor, this HUD to call back, 0 points); when it closes the scene reloads.
  // Menu: the menu scene (build index 0).
  void Restart();
  void Resume();
  void Revive();
  void OnRewardedPanelClosed() override;
  void Menu();
  // The fight's end button: FightManager::Instance->StartFight(false) when a fight manager exists.
  void EndFight();

  // Popup := the localized `textItem`, shown for 3 s of game time ("HidePopupText").
  void ShowPopupText(LocalizationManager::TextItems textItem);
  void HidePopupText();
  float PopupTextTime = 3.0f;  // seconds
  // The tip line with the localized `textItem`; autohideTime > 0 hides it that many seconds of
  // game time later ("AutoHideTip"), otherwise it stays until HideTip(). A second tip before the
  // first hid is not cut short by the first one's timer: each timer hides only its own tip.
  // A fight hides the joystick tip (the stick is not shown in fights); a mission stage's tip
  // stays. While a tip's highlighted control is hidden, the tip says under it what to do first
  // (land, or leave aim mode) and its ring hides with the control (UIQuestLighter).
  void ShowTip(LocalizationManager::TextItems textItem, float autohideTime);
  void HideTip();
  // Whether a window may open over the game now: the state is Game, nothing stops time (no
  // pause, window, dialog, advert or end panel) and no fight runs. A notice that falls due
  // otherwise waits (the mission manager asks again).
  bool MayOpenWindow() const;
  // The text window with both localized texts (the window stops game time itself).
  void ShowTextWindow(LocalizationManager::TextItems title, LocalizationManager::TextItems text);
  // The armor fanfare: the "ARMOR IS SET!" popup, the armor bar filling from empty over 3 s of
  // game time, and the ArmorBonus sound over music played at 0.1 (when a hub exists). The lowered
  // volume is never stored: the music comes back at the stored setting when the bar is full or
  // when the HUD goes (a scene left during the fanfare).
  void ShowArmorBonus();
  float ArmorBarFillTime = 3.0f;  // seconds of game time
  float ArmorBonusMusicVolume = 0.1f;

  // What the HUD shows now, for the state dump: the bars' fill (0..1; -1 without the bar), the
  // gauge's value (0..1; -1 without it), the labels' texts and the portrait ("good", "evil" or
  // "" when neither of the two sprites shows).
  struct Shown {
    float health = -1, armor = -1, exp = -1, status = -1;
    std::string expText, level, money, portrait;
    std::string tipHint;   // the tip's first-do line, "" for none
    std::string lighters;  // names of the highlights shown, blank-separated
  };
  Shown WhatIsShown() const;

  static void Reflect(ClassBuilder& b);

 private:
  void OnLevelGained(int level);  // PlayerStats::LevelGained: LevelUp() when this is Instance

  // Mission interface (scene data).
  Ref<QuestDialogWindow> _dialogWindow;
  Ref<QuestCompletePanel> _questCompletePanel;
  Ref<QuestBorderWarning> _questBorderWarning;
  std::vector<Ref<UIQuestLighter>> _questLighters;  // button highlights keyed by mission and stage
  static void ReflectMissionInterface(ClassBuilder& b);
  // Each frame: the lighters follow their controls, and the tip's first-do hint follows them.
  void RefreshTipHelp();
  void AutoHideTip();      // delayed call: HideTip when the tip shown is the one it was set for
  double _tipHideAt = -1;  // game time the tip shown hides at; -1 when it stays
  LocalizationManager::TextItems _shownTip = LocalizationManager::TextItems::TipJoystick;

  Ref<Text> _levelTextField;             // scene data: the level number
  Ref<CustomSlider> _healthSlider;       // scene data: the hero's health bar, fill 0..1
  Ref<CustomSlider> _armorSlider;        // scene data: the hero's armor bar
  Ref<CustomSlider> _expSlider;          // scene data, optional: the experience bar
  Ref<ArrowIndicator> _statusIndicator;  // scene data, optional: the good/evil gauge's marker
  Ref<Image> _heroIcon;                  // scene data, optional: the hero's portrait
  std::vector<Sprite> _heroImages;       // scene data: [0] good (PlayerStats::IsGood), [1] evil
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

  // Game states, panels and notices (scene data unless said otherwise).
  Ref<Text> _expTextField;                  // optional: experience "<exp>/<needed>"
  Ref<GameObject> _popupTextObject;         // holder of the popup notice
  Ref<Text> _popupText;                     // the popup's label: taken from _popupTextObject
  Ref<TextWindow> _textWindow;              // the modal title-and-text window
  Ref<GameObject> _noAdsButton;             // kept for the scene data; nothing here touches it
  Ref<GameObject> _gamePanel;               // the in-game HUD (bars, map, controls)
  Ref<GameObject> _pausePanel;              // PausePanel
  Ref<GameObject> _settingsPanel;           // SettingsPanel
  Ref<EndPanel> _endPanel;                  // death / mission-end panel
  Ref<RewardedAdPanelScript> _rewardPanel;  // the armor offer used for reviving
  Ref<TipsPanel> _tipsPanel;                // the tip line
  GameStates _state = GameStates::Game;     // runtime
  bool _musicLowered = false;               // runtime: the fanfare plays the music low

  void SetGroup(const Ref<GameObject>& group, const char* field, bool active);
  CustomSlider* Bar(const Ref<CustomSlider>& bar, const char* field);
  void Missing(const char* field);
  Routine ArmorBarRoutine();
  // The fanfare's lowered music back at the player's stored volume (once; nothing when not
  // lowered).
  void RaiseMusicAgain();
};

}  // namespace vigil
