/*
 * Drives the HUD: it copies PlayerStats into bars and labels, shows one panel per game state, and
 * passes dialogs, tips, notices and rewards on to their windows. Start drops old time stops, draws
 * the player's figures and handles a pending armor bonus or mission restart; afterwards the
 * figures change when a setter is called or a level is gained. SwitchState moves between the game,
 * pause, settings and end panels. Time is stopped by naming a reason in TimeStops, so overlapping
 * panels don't release each other's hold. Timed notices are hidden again through Invoke, which
 * takes a method's name.
 */
#include "game/interface/UIManager.h"

#include <limits>
#include <string>
#include <utility>

#include "game/audio/SoundManager.h"
#include "game/combat/FightManager.h"
#include "game/hero/PlayerControl.h"
#include "game/hero/PlayerStats.h"
#include "game/interface/ArrowIndicator.h"
#include "game/interface/ControlsLayout.h"
#include "game/interface/CustomSlider.h"
#include "game/interface/EndPanel.h"
#include "game/interface/QuestCompletePanel.h"
#include "game/interface/QuestDialogWindow.h"
#include "game/interface/TextWindow.h"
#include "game/interface/TimeStops.h"
#include "game/interface/TipsPanel.h"
#include "game/interface/UIQuestLighter.h"
#include "game/missions/QuestBorderWarning.h"
#include "game/missions/QuestManager.h"
#include "game/monetisation/RewardedAdPanelScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vigil {

namespace {
// A figure for the HUD: whole units, held to what an int holds (NaN shows 0).
int ShownWhole(float v) {
  // Written as a negated test so that NaN, for which every comparison is false, returns 0 along
  // with zero and negative values.
  if (!(v > 0)) return 0;
  // 2147483520 is the largest float below 2^31. Converting a float of 2^31 or more to a 32-bit int
  // is undefined, so the limit is returned before the cast; 41.9 is cast to 41.
  return v >= 2147483520.f ? std::numeric_limits<int>::max() : static_cast<int>(v);
}
}  // namespace

// ---- Mission interface ----

void UIManager::ReflectMissionInterface(ClassBuilder& b) {
  b.Field("_dialogWindow", &UIManager::_dialogWindow)
      .Field("_questCompletePanel", &UIManager::_questCompletePanel)
      .Field("_questBorderWarning", &UIManager::_questBorderWarning)
      .Field("_questLighters", &UIManager::_questLighters)
      .Method("HideQuestDialog", &UIManager::HideQuestDialog);
}

QuestDialogWindow* UIManager::dialogWindow() const { return _dialogWindow.get(); }
QuestBorderWarning* UIManager::questBorderWarning() const { return _questBorderWarning.get(); }
QuestCompletePanel* UIManager::questCompletePanel() const { return _questCompletePanel.get(); }
RewardedAdPanelScript* UIManager::rewardPanel() const { return _rewardPanel.get(); }

void UIManager::ShowQuestDialog(LocalizationManager::TextItems dialogText) {
  QuestDialogWindow* window = _dialogWindow.get();
  // The mission waits to hear that its dialog has ended, so without a window that is reported at
  // once. This comes before the Dialog hold is set, as no window would be there to release it.
  if (!window) {
    Log::Error("UIManager on '" + gameObject().Path() +
               "': _dialogWindow is not set; dialog skipped");
    if (QuestManager* quests = QuestManager::Instance) quests->OnDialogEnded();
    return;
  }
  // Time has to be stopped before InitiateDialog, which expects that; HideQuestDialog is the
  // matching release.
  TimeStops::Set(TimeStops::Reason::Dialog, true);
  const auto title = QuestManager::Instance ? QuestManager::Instance->GetCurrentQuestName()
                                            : LocalizationManager::TextItems::Q1Name;
  window->InitiateDialog(LocalizationManager::GetText(title),
                         LocalizationManager::GetText(dialogText));
}

void UIManager::HideQuestDialog() {
  // The hold and the window go before the mission manager hears of it. If OnDialogEnded led to
  // another dialog, the reverse order would close that one and restart time under it.
  TimeStops::Set(TimeStops::Reason::Dialog, false);
  if (QuestDialogWindow* window = _dialogWindow.get()) window->gameObject().SetActive(false);
  if (QuestManager* quests = QuestManager::Instance) quests->OnDialogEnded();
}

void UIManager::ShowQuestLighter(int questId, int stageId, bool show) {
  // The loop doesn't stop at a match, so several lighters may share one mission and stage.
  for (const Ref<UIQuestLighter>& l : _questLighters) {
    UIQuestLighter* lighter = l.get();
    if (lighter && lighter->QuestId == questId && lighter->StageId == stageId)
      lighter->Enable(show);
  }
}

void UIManager::ShowQuestBorderWarning(bool show, QuestBase* quest) {
  if (QuestBorderWarning* warning = _questBorderWarning.get()) warning->Show(show, quest);
}

void UIManager::ShowQuestCompletePanel(const QuestReward& reward, std::function<void(int rate)> onRateTaken) {
  QuestCompletePanel* panel = _questCompletePanel.get();
  if (!panel) {
    Log::Error("UIManager on '" + gameObject().Path() +
               "': _questCompletePanel is not set; the mission ends unpaid");
    // The panel normally reports the end of the mission when it closes. Without it the report is
    // made here, so that the mission still ends.
    if (QuestManager* quests = QuestManager::Instance) quests->OnQuestEnded(true);
    return;
  }
  panel->Show(reward, std::move(onRateTaken));
}

// ---- end of the mission interface ----

void UIManager::Reflect(ClassBuilder& b) {
  ReflectMissionInterface(b);
  // The names passed to Invoke (HideHidObjText, HidePopupText, AutoHideTip) match methods
  // registered below; rename them together.
  b.Field("_levelTextField", &UIManager::_levelTextField)
      .Field("_healthSlider", &UIManager::_healthSlider)
      .Field("_armorSlider", &UIManager::_armorSlider)
      .Field("_expSlider", &UIManager::_expSlider)
      .Field("_statusIndicator", &UIManager::_statusIndicator)
      .Field("_heroIcon", &UIManager::_heroIcon)
      .Field("_heroImages", &UIManager::_heroImages)
      .Field("_enemyHealthSlider", &UIManager::_enemyHealthSlider)
      .Field("_enemyIcon", &UIManager::_enemyIcon)
      .Field("_enemyImages", &UIManager::_enemyImages)
      .Field("_commonElements", &UIManager::_commonElements)
      .Field("_aimElements", &UIManager::_aimElements)
      .Field("_noFightElements", &UIManager::_noFightElements)
      .Field("_fightElements", &UIManager::_fightElements)
      .Method("SetLevel", &UIManager::SetLevel)
      .Method("SetHealth", &UIManager::SetHealth)
      .Method("SetArmor", &UIManager::SetArmor)
      .Method("SetExp", &UIManager::SetExp)
      .Method("UpdateStatus", &UIManager::UpdateStatus)
      .Method("SetEnemyHealth", &UIManager::SetEnemyHealth)
      .Method("ShowAimImage", &UIManager::ShowAimImage)
      .Method("LevelUp", &UIManager::LevelUp)
      .Field("_moneyTextField", &UIManager::_moneyTextField)
      .Field("_hiddenObjectsTextContainer", &UIManager::_hiddenObjectsTextContainer)
      .Field("_hidObjText", &UIManager::_hidObjText)
      .Field("HidObjTextTime", &UIManager::HidObjTextTime, 0, 3600)
      .Method("SetMoney", &UIManager::SetMoney)
      .Method("ShowHiddenObjectsText", &UIManager::ShowHiddenObjectsText)
      .Method("HideHidObjText", &UIManager::HideHidObjText)
      // game states, pause, end panel and notices
      .Field("_expTextField", &UIManager::_expTextField)
      .Field("_popupTextObject", &UIManager::_popupTextObject)
      .Field("_textWindow", &UIManager::_textWindow)
      .Field("_noAdsButton", &UIManager::_noAdsButton)
      .Field("_gamePanel", &UIManager::_gamePanel)
      .Field("_pausePanel", &UIManager::_pausePanel)
      .Field("_settingsPanel", &UIManager::_settingsPanel)
      .Field("_endPanel", &UIManager::_endPanel)
      .Field("_rewardPanel", &UIManager::_rewardPanel)
      .Field("_tipsPanel", &UIManager::_tipsPanel)
      .Field("PopupTextTime", &UIManager::PopupTextTime, 0, 3600)
      .Field("ArmorBarFillTime", &UIManager::ArmorBarFillTime, 0.01, 3600)
      .Field("ArmorBonusMusicVolume", &UIManager::ArmorBonusMusicVolume, 0, 1)
      .Method("Pause", static_cast<void (UIManager::*)()>(&UIManager::Pause))
      .Method("UnPause", &UIManager::UnPause)
      .Method("Settings", &UIManager::Settings)
      .Method("OnBack", &UIManager::OnBack)
      .Method("End", &UIManager::End)
      .Method("Restart", &UIManager::Restart)
      .Method("Resume", &UIManager::Resume)
      .Method("Revive", &UIManager::Revive)
      .Method("Menu", &UIManager::Menu)
      .Method("EndFight", &UIManager::EndFight)
      .Method("HidePopupText", &UIManager::HidePopupText)
      .Method("HideTip", &UIManager::HideTip)
      .Method("AutoHideTip", &UIManager::AutoHideTip)
      .Method("ShowArmorBonus", &UIManager::ShowArmorBonus);
}

void UIManager::Awake() {
  Claim(this);
  // Paired with the Unsubscribe in OnDestroy.
  PlayerStats::LevelGained.Subscribe(this, &UIManager::OnLevelGained);
  if (GameObject* popup = _popupTextObject.get()) {
    // The label is looked up once and kept; ShowPopupText shows nothing without it.
    _popupText = popup->GetComponentInChildren<Text>(true);
  }
}

void UIManager::Start() {
  // Runs first because it drops scene reasons: a hold set by one of the steps below would be lost
  // if this came after it.
  TimeStops::ClearSceneReasons();
  // Health is filled up before SetHealth draws it. Armor is drawn as it stands.
  PlayerStats::SetCurrentHealth(PlayerStats::Health());
  SetHealth();
  SetArmor();
  SetExp();
  SetLevel();
  SetMoney();
  UpdateStatus();
  // The flag is cleared once the bonus has been shown, so the next scene start doesn't repeat it.
  // The bonus comes after SetArmor because its routine redraws the same bar from 0.
  if (PlayerStats::ShowArmorBonus()) {
    ShowArmorBonus();
    PlayerStats::SetShowArmorBonus(false);
  }
  if (QuestManager::SceneLoadedForRestart()) {
    if (QuestManager* quests = QuestManager::Instance) quests->BeginCurrentQuestAtItsStart();
  }
  // The stored mark serves one load: it is cleared here even if no manager was there to begin the
  // mission again.
  if (RestartQuest()) SetRestartQuest(false);
  SoundManager* hub = SoundManager::Instance;
  if (hub && !hub->PlayMusic.empty()) hub->PlayMusic.Raise(SoundManager::MusicName::Game);
}

void UIManager::OnDestroy() {
  PlayerStats::LevelGained.Unsubscribe(this, &UIManager::OnLevelGained);
  // A HUD that Release turns down leaves the time stops and the music level alone, since they are
  // shared with the one in charge.
  if (!Release(this)) return;
  TimeStops::ClearSceneReasons();
  // Left during the fanfare (the menu, a restart): the music that plays on is at the setting.
  RaiseMusicAgain();
}

void UIManager::SetLevel() {
  Text* label = _levelTextField.get();
  if (!label) {
    Log::Error("UIManager on '" + gameObject().Path() + "': _levelTextField is not set");
    return;
  }
  label->SetText(std::to_string(PlayerStats::Level()));
}

// Returns the bar, or null after logging; `field` serves only as the name in that message.
CustomSlider* UIManager::Bar(const Ref<CustomSlider>& bar, const char* field) {
  CustomSlider* b = bar.get();
  if (!b) Log::Error("UIManager on '" + gameObject().Path() + "': " + field + " is not set");
  return b;
}

void UIManager::SetGroup(const Ref<GameObject>& group, const char* field, bool active) {
  if (GameObject* g = group.get()) {
    g->SetActive(active);
  } else {
    Log::Error("UIManager on '" + gameObject().Path() + "': " + field + " is not set");
  }
}

void UIManager::SetHealth() {
  // Both figures become floats before the division, so 30 of 120 gives 0.25 and not the 0 of a
  // whole-number division.
  if (CustomSlider* bar = Bar(_healthSlider, "_healthSlider"))
    bar->SetValue(static_cast<float>(PlayerStats::CurrentHealth()) /
                  static_cast<float>(PlayerStats::Health()));
}

void UIManager::SetArmor() {
  if (CustomSlider* bar = Bar(_armorSlider, "_armorSlider"))
    bar->SetValue(static_cast<float>(PlayerStats::CurrentArmor()) /
                  static_cast<float>(PlayerStats::Armor()));
}

void UIManager::SetExp() {
  const float exp = PlayerStats::Exp();
  const float whole = PlayerStats::ExpToNextLevel();
  // A next-level figure of 0 gives an empty bar instead of a division by zero. With 50 of 200 the
  // bar stands at 0.25 and the label reads 50/200.
  if (CustomSlider* bar = _expSlider.get()) bar->SetValue(whole > 0 ? exp / whole : 0);
  if (Text* label = _expTextField.get())
    label->SetText(std::to_string(ShownWhole(exp)) + "/" + std::to_string(ShownWhole(whole)));
}

void UIManager::UpdateStatus() {
  // The gauge takes hundredths: a status of 50 becomes 0.5.
  const float status = static_cast<float>(PlayerStats::Status()) / 100.f;
  if (ArrowIndicator* gauge = _statusIndicator.get()) gauge->SetValue(status);
  // _heroImages holds the good portrait first and the other second, an order WhatIsShown relies on
  // too. If the list is too short, the icon keeps its sprite.
  const size_t portrait = PlayerStats::IsGood() ? 0 : 1;
  Image* icon = _heroIcon.get();
  if (icon && portrait < _heroImages.size()) icon->SetSprite(_heroImages[portrait]);
}

void UIManager::SetEnemyHealth(float healthValue) {
  if (CustomSlider* bar = Bar(_enemyHealthSlider, "_enemyHealthSlider")) bar->SetValue(healthValue);
}

void UIManager::ShowAimImage(bool show) {
  // One flag drives both groups in opposite directions, so the common and aim elements don't show
  // together.
  SetGroup(_commonElements, "_commonElements", !show);
  SetGroup(_aimElements, "_aimElements", show);
}

void UIManager::OnFight(bool fight, int enemyIndex) {
  // Only the joystick tip goes when a fight starts; _shownTip remembers which text was shown last,
  // so any other tip stays up.
  if (fight && _shownTip == LocalizationManager::TextItems::TipJoystick) HideTip();
  SetGroup(_noFightElements, "_noFightElements", !fight);
  SetGroup(_fightElements, "_fightElements", fight);
  // The groups have been switched by now, so an index outside the list, such as -1, changes the
  // fight layout and keeps the enemy portrait as it was.
  if (enemyIndex < 0 || enemyIndex >= static_cast<int>(_enemyImages.size())) return;
  if (Image* icon = _enemyIcon.get()) {
    icon->SetSprite(_enemyImages[static_cast<size_t>(enemyIndex)]);
  } else {
    Log::Error("UIManager on '" + gameObject().Path() + "': _enemyIcon is not set");
  }
}

void UIManager::OnLevelGained(int /*level*/) {
  // Each HUD that woke up is subscribed, but only the current instance reacts, so a level gained
  // plays its sound once.
  if (Instance == this) LevelUp();
}

void UIManager::LevelUp() {
  SetLevel();
  SoundManager* hub = SoundManager::Instance;
  if (hub && !hub->Play.empty()) hub->Play.Raise(SoundManager::SoundName::LevelUp);
}

// ---- pickups ----

void UIManager::SetMoney() {
  Text* label = _moneyTextField.get();
  if (!label) {
    Log::Error("UIManager on '" + gameObject().Path() + "': _moneyTextField is not set");
    return;
  }
  label->SetText(std::to_string(PlayerStats::Money()));
}

void UIManager::ShowHiddenObjectsText() {
  Text* label = _hidObjText.get();
  GameObject* holder = _hiddenObjectsTextContainer.get();
  // Both parts are needed. If both are unset, the message names the label.
  if (!label || !holder) {
    Log::Error("UIManager on '" + gameObject().Path() +
               "': " + (label ? "_hiddenObjectsTextContainer" : "_hidObjText") + " is not set");
    return;
  }
  label->SetText(std::to_string(PlayerStats::HiddenObjectsCollected()) + "/" +
                 std::to_string(PlayerStats::TotalHidObjCount));
  holder->SetActive(true);
  Invoke("HideHidObjText", HidObjTextTime);
}

void UIManager::HideHidObjText() {
  if (GameObject* holder = _hiddenObjectsTextContainer.get()) holder->SetActive(false);
}

// ---- game states, pause, end panel and notices ----

namespace {
// Shares the key with QuestManager, so both work on the same stored mark.
constexpr const char* kRestartQuestKey = QuestManager::RestartQuestKey;
}  // namespace

const char* UIManager::StateName(GameStates state) {
  switch (state) {
    case GameStates::Game:
      return "Game";
    case GameStates::Pause:
      return "Pause";
    case GameStates::Settings:
      return "Settings";
    case GameStates::End:
      return "End";
  }
  return "?";
}

bool UIManager::RestartQuest() {
  // A missing store or key reads as no restart, and only the value 1 counts as one.
  return Prefs::HasStore() && Prefs::GetInt(kRestartQuestKey, 0) == 1;
}

void UIManager::SetRestartQuest(bool restart) {
  if (!Prefs::HasStore()) return;
  Prefs::SetInt(kRestartQuestKey, restart ? 1 : 0);
}

void UIManager::Missing(const char* field) {
  Log::Error("UIManager on '" + gameObject().Path() + "': " + field + " is not set");
}

void UIManager::Update() {
  if (Input::GetActionDown(Action::Back)) OnBack();
  RefreshTipHelp();
}

// Works out why a tip can't be followed yet. Each lighter is refreshed and asked whether its
// target is hidden; if one is, the hero's state selects the hint that says what to do first.
void UIManager::RefreshTipHelp() {
  bool blocked = false;
  for (const Ref<UIQuestLighter>& l : _questLighters) {
    if (UIQuestLighter* lighter = l.get()) {
      lighter->Refresh();
      // One hidden target is enough. The loop still runs to its end, since every lighter needs its
      // Refresh.
      blocked |= lighter->targetHidden();
    }
  }
  TipsPanel* tips = _tipsPanel.get();
  // Only the hint is skipped without a visible tip; the lighters above are refreshed either way.
  if (!tips || !tips->gameObject().activeSelf()) return;
  std::string hint;
  // With nothing blocked or no hero the hint stays empty, and SetHint below then removes an
  // earlier one.
  if (const PlayerControl* hero = PlayerControl::Instance; blocked && hero) {
    using States = PlayerControl::CharacterStates;
    switch (hero->state()) {
      case States::Fly:
      case States::Falling:
        hint = LocalizationManager::GetText(LocalizationManager::TextItems::TipLandFirst);
        break;
      case States::Aim:
      case States::Shooting:
        hint = LocalizationManager::GetText(LocalizationManager::TextItems::TipLeaveAimFirst);
        break;
      case States::Normal:
        // Attack and Block show only in a fight (a guard may fall before the Block lesson).
        hint = LocalizationManager::GetText(LocalizationManager::TextItems::TipFightFirst);
        break;
      // No advice is given in these two states, so the tip stands without a second line.
      case States::Fighting:
      case States::Dead:
        break;
    }
  }
  tips->SetHint(hint);
}

void UIManager::OnApplicationPause(bool paused) {
  // Only a running game opens the pause panel; a panel already up stays as it is. Whatever
  // shows, nothing runs while the app is away.
  if (paused && _state == GameStates::Game) Pause();
  // A reason of its own, so returning to the app takes back only this hold. If the pause panel was
  // opened on leaving, its hold remains and the player comes back to a paused game.
  TimeStops::Set(TimeStops::Reason::Background, paused);
}

void UIManager::SwitchState(GameStates state) {
  _state = state;
  // Everything is closed first and one panel opened afterwards, so no panel of the previous state
  // remains. Unset panels pass silently here; the one the new state needs is logged below.
  if (GameObject* p = _gamePanel.get()) p->SetActive(false);
  if (GameObject* p = _pausePanel.get()) p->SetActive(false);
  if (GameObject* p = _settingsPanel.get()) p->SetActive(false);
  if (EndPanel* end = _endPanel.get()) end->Hide();
  // The pause and settings panels and the end panel hold time for as long as they show.
  TimeStops::Set(TimeStops::Reason::PausePanel,
                 state == GameStates::Pause || state == GameStates::Settings);
  // Both holds are derived from the new state, so leaving a state also releases its hold: going
  // from Pause to Settings keeps time stopped, going to Game lets it run unless another reason
  // holds.
  TimeStops::Set(TimeStops::Reason::EndPanel, state == GameStates::End);
  switch (state) {
    case GameStates::Game:
      SetGroup(_gamePanel, "_gamePanel", true);
      return;
    case GameStates::Pause:
      SetGroup(_pausePanel, "_pausePanel", true);
      return;
    case GameStates::Settings:
      SetGroup(_settingsPanel, "_settingsPanel", true);
      return;
    case GameStates::End:
      if (EndPanel* end = _endPanel.get()) {
        // This path is for the hero's death; OnMissionFailed shows the same panel with the kind
        // its caller passes.
        end->Show(EndType::HeroDeath);
      } else {
        Missing("_endPanel");
      }
      return;
  }
}

void UIManager::Pause() { SwitchState(GameStates::Pause); }

void UIManager::UnPause() { SwitchState(GameStates::Game); }

void UIManager::Settings() { SwitchState(GameStates::Settings); }

void UIManager::OnBack() {
  // Back climbs one level at a time: Settings to Pause, Pause to Game. On the end panel it does
  // nothing, so the player has to choose there.
  switch (_state) {
    case GameStates::Game:
      Pause();
      return;
    case GameStates::Pause:
      UnPause();
      return;
    case GameStates::Settings:
      // Arranging the controls is a page of the settings: back closes it first.
      if (ControlsLayout* layout = ControlsLayout::Instance; layout && layout->arranging()) {
        layout->EndArrange();
        return;
      }
      SwitchState(GameStates::Pause);
      return;
    case GameStates::End:
      return;
  }
}

void UIManager::End() { SwitchState(GameStates::End); }

void UIManager::OnMissionFailed(EndType endType) {
  // Unlike End, this leaves _state and the other panels as they are. Resume reverses these two
  // steps.
  TimeStops::Set(TimeStops::Reason::EndPanel, true);
  if (EndPanel* end = _endPanel.get()) {
    end->Show(endType);
  } else {
    Missing("_endPanel");
  }
}

void UIManager::Restart() {
  // The mark is stored before the load, so that the HUD of the new scene finds it in Start.
  SetRestartQuest(true);
  Engine::Current().LoadScene(Engine::Current().activeSceneName(), QuestManager::RestartArgs());
}

void UIManager::Resume() {
  if (EndPanel* end = _endPanel.get()) end->Hide();
  TimeStops::Set(TimeStops::Reason::EndPanel, false);
}

void UIManager::Revive() {
  RewardedAdPanelScript* offer = _rewardPanel.get();
  if (!offer) {
    Missing("_rewardPanel");
    return;
  }
  // Passing `this` makes OnRewardedPanelClosed the next step of the revival; nothing is reloaded
  // until the offer calls it.
  offer->ShowPanel(RewardPanelTypes::Armor, this, 0);
}

void UIManager::OnRewardedPanelClosed() {
  // Loads the active scene again with neither the restart mark nor RestartArgs, which is what sets
  // a revival apart from Restart. The call carries no result, so the reload is the same whatever
  // came of the offer.
  Engine::Current().LoadScene(Engine::Current().activeSceneName());
}

// The scene is chosen by index, so reordering the scenes changes where this leads.
void UIManager::Menu() { Engine::Current().LoadScene(0); }

void UIManager::EndFight() {
  if (FightManager* fights = FightManager::Instance) fights->StartFight(false);
}

void UIManager::ShowPopupText(LocalizationManager::TextItems textItem) {
  GameObject* holder = _popupTextObject.get();
  Text* label = _popupText.get();
  if (!holder || !label) {
    Missing(holder ? "_popupText (a label on _popupTextObject)" : "_popupTextObject");
    return;
  }
  label->SetText(LocalizationManager::GetText(textItem));
  holder->SetActive(true);
  Invoke("HidePopupText", PopupTextTime);
}

void UIManager::HidePopupText() {
  if (GameObject* holder = _popupTextObject.get()) holder->SetActive(false);
}

void UIManager::ShowTip(LocalizationManager::TextItems textItem, float autohideTime) {
  TipsPanel* tips = _tipsPanel.get();
  if (!tips) {
    Missing("_tipsPanel");
    return;
  }
  tips->ShowTip(LocalizationManager::GetText(textItem));
  // OnFight reads this to recognise the joystick tip.
  _shownTip = textItem;
  // An earlier tip's timer must not take this one down: each call hides only the tip it was set
  // for, which is known by its due time.
  _tipHideAt = autohideTime > 0 ? Time::time() + autohideTime : -1;
  if (autohideTime > 0) Invoke("AutoHideTip", autohideTime);
}

void UIManager::HideTip() {
  if (TipsPanel* tips = _tipsPanel.get()) tips->gameObject().SetActive(false);
}

void UIManager::AutoHideTip() {
  // Say one tip is due at 15 and a second, shown at 12, is due at 17. The first timer fires at 15,
  // finds 17 and does nothing; the second hides the tip. A due time of -1 means the current tip
  // has no timer, and the small margin absorbs rounding in the times.
  if (_tipHideAt >= 0 && Time::time() >= _tipHideAt - 1e-4) HideTip();
}

bool UIManager::MayOpenWindow() const {
  const FightManager* fights = FightManager::Instance;
  // The state alone is not enough: a mission dialog, an advert or the panel of a failed mission
  // stops time while _state is still Game.
  return _state == GameStates::Game && !TimeStops::Stopped() && !(fights && fights->IsFight());
}

void UIManager::ShowTextWindow(LocalizationManager::TextItems title,
                               LocalizationManager::TextItems text) {
  TextWindow* window = _textWindow.get();
  if (!window) {
    Missing("_textWindow");
    return;
  }
  window->ShowText(LocalizationManager::GetText(title), LocalizationManager::GetText(text));
}

void UIManager::ShowArmorBonus() {
  ShowPopupText(LocalizationManager::TextItems::ArmorBonusNotice);
  // The bar fills even without a sound hub. In that case _musicLowered isn't set here and the
  // routine has no music to raise.
  StartRoutine(ArmorBarRoutine());
  SoundManager* hub = SoundManager::Instance;
  if (!hub) return;
  if (!hub->Play.empty()) hub->Play.Raise(SoundManager::SoundName::ArmorBonus);
  // Lowered for the fanfare only: the player's stored volume stays as he set it.
  _musicLowered = true;
  hub->SetMusicLevel(ArmorBonusMusicVolume);
}

void UIManager::RaiseMusicAgain() {
  // Both the end of the armor routine and OnDestroy call this; the flag lets only the first of
  // them after a lowering act. The volume is read at this moment, so a setting changed during the
  // fanfare is respected.
  if (!_musicLowered) return;
  _musicLowered = false;
  if (SoundManager* hub = SoundManager::Instance) hub->SetMusicLevel(SoundManager::MusicVolume());
}

// Fills the armor bar from 0 to full over ArmorBarFillTime, then restores the music and hides the
// notice, even if the popup's own timer is still pending.
Routine UIManager::ArmorBarRoutine() {
  float amount = 0;
  while (true) {
    if (CustomSlider* bar = _armorSlider.get()) bar->SetValue(amount);
    // With a fill time of 2 and frames of 0.02 each pass adds 0.01, about 100 frames in all. The
    // field is registered with a lower bound of 0.01, away from a division by zero.
    amount += Time::deltaTime() / ArmorBarFillTime;
    // Tested before the next draw, so the bar is never given more than 1.
    if (amount > 1) break;
    co_await EndOfFrame();
  }
  RaiseMusicAgain();
  HidePopupText();
}

// Reads the widgets rather than PlayerStats, so the result tells what is drawn even where that
// differs from the player's figures.
UIManager::Shown UIManager::WhatIsShown() const {
  Shown out;
  auto fill = [](const Ref<CustomSlider>& bar) {
    CustomSlider* b = bar.get();
    Image* img = b ? b->Img() : nullptr;
    // -1 marks a bar that is missing or has no image, which keeps it apart from an empty bar at 0.
    return img ? img->fillAmount() : -1.f;
  };
  auto text = [](const Ref<Text>& label) { return label ? label->text() : std::string(); };
  out.health = fill(_healthSlider);
  out.armor = fill(_armorSlider);
  out.exp = fill(_expSlider);
  if (ArrowIndicator* gauge = _statusIndicator.get()) out.status = gauge->value();
  out.expText = text(_expTextField);
  out.level = text(_levelTextField);
  out.money = text(_moneyTextField);
  if (Image* icon = _heroIcon.get()) {
    // Only the first two portraits have names. An icon without a sprite matches neither, even if a
    // list entry is null as well.
    for (size_t i = 0; i < _heroImages.size() && i < 2; ++i)
      if (icon->sprite() && icon->sprite() == _heroImages[i])
        out.portrait = i == 0 ? "good" : "evil";
  }
  // A hint counts only while its panel is really on screen, parents included; a hidden panel may
  // still hold an old one.
  if (const TipsPanel* tips = _tipsPanel.get(); tips && tips->gameObject().activeInHierarchy())
    out.tipHint = tips->hint();
  for (const Ref<UIQuestLighter>& l : _questLighters) {
    // Names are joined with single blanks, so two visible lighters A and B give "A B".
    if (const UIQuestLighter* lighter = l.get(); lighter && lighter->gameObject().activeInHierarchy())
      out.lighters += (out.lighters.empty() ? "" : " ") + lighter->gameObject().name();
  }
  return out;
}

}  // namespace vigil
