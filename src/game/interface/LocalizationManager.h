#pragma once
// Every text the player reads, in English and Russian. The language is not a game setting: it
// follows the device's system language at the moment of each look-up (Russian when the system
// language is Russian, English for every other language). Texts may carry the labels'
// <color=...> tags. Main thread.
#include <array>
#include <string>
#include <string_view>

namespace vigil {

class LocalizationManager {
 public:
  // Text keys. Scene data and mission names store the numbers, stage data stores the names, so
  // both stay exactly as they are; new keys go at the end.
  enum class TextItems : int {
    TapToBegin = 0,
    Loading = 1,
    Pause = 2,
    Resume = 3,
    Menu = 4,
    Settings = 5,
    MissionsCompleted = 6,
    EnemiesKilled = 7,
    CivilianKilled = 8,
    Status = 9,
    Good = 10,
    Evil = 11,
    Sound = 12,
    Music = 13,
    Wasted = 14,
    PlayerKilled = 15,
    Restart = 16,
    HiddenObjects = 17,
    HiddenObjectsNotice = 18,
    Bonus = 19,
    ArmorPanelText = 20,
    WatchButton = 21,
    NoInternetText = 22,
    NoAdsText = 23,
    ArmorBonusNotice = 24,
    NewMissionsNotice = 25,
    DialogNextButton = 26,
    TipJoystick = 27,
    Q1Name = 28,
    Q1S1Text = 29,
    Q1S1Tip = 30,
    NewMissionNoticeTitle = 31,
    Revive = 32,
    MissionFailedTitle = 33,
    MissionFailedText = 34,
    MissionDeadTitle = 35,
    MissionDeadText = 36,
    MissionComplete = 37,
    RewardVideoOffer = 38,
    QuestZoneBorderWarning = 39,
    Q1S2Tip = 40,
    Q1S3Tip = 41,
    Q1S5Tip = 42,
    Q1S6Tip = 43,
    Q1S7Tip = 44,
    Q2Name = 45,
    Q2S1Text = 46,
    Q2S1Tip = 47,
    Q2S2Text = 48,
    LookSensitivity = 49,
    ArrangeControls = 50,
    ArrangeHint = 51,
    ArrangeMirror = 52,
    ArrangeReset = 53,
    ArrangeDone = 54,
    ControlsWalking = 55,
    ControlsAiming = 56,
    ControlsFighting = 57,
    AdvertNote = 58,        // the advert panel's small line under its title
    SecondsCountdown = 59,  // a countdown's seconds, "{0}" standing for the number
    CityEdgeNotice = 60,    // popup when flight reaches the city's edge
    TipLandFirst = 61,      // after a tip whose button is hidden because the hero flies
    TipLeaveAimFirst = 62,  // the same while he aims
    TipFightFirst = 63,     // the same for a fight's own buttons while no fight runs
  };
  static constexpr int TextItemCount = 64;

  // The text of `item` in the current system language. A number outside the keys (bad scene
  // data) is logged and gives "".
  static std::string GetText(TextItems item);

  // The key's name as stage data writes it ("Q1S1Text"); "" outside the keys.
  static std::string_view ItemName(TextItems item);
  // The key called `name` (case-sensitive). False, and `out` untouched, when there is none.
  static bool TryParseTextItem(std::string_view name, TextItems& out);

 private:
  static const std::array<std::string_view, TextItemCount> engText;
  static const std::array<std::string_view, TextItemCount> ruText;
  static const std::array<std::string_view, TextItemCount> itemNames;
};

}  // namespace vigil
