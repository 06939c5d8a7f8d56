#pragma once
// Every text the player reads, in English and Russian. The language is not a game setting: it
// follows the device's system language at the moment of each look-up (Russian when the system
// language is Russian, English for every other language). Texts may carry the labels'
// <color=...> tags. Main thread.
//
// The texts are data: assets/text/en.json and assets/text/ru.json, one object each, keyed by
// the key names below ({"TapToBegin": "Tap to begin", ...}). `Load` reads and checks both at
// start; the keys themselves (names and numbers) are code, listed once in VIGIL_TEXT_ITEMS.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vigil {

class Assets;

// Every text key with its number, in number order: the enum, the names, the count and the
// files' checks are all made from this one list, so no name can slip against its number. Scene
// data and mission names store the numbers, stage data stores the names, so both stay exactly
// as they are; a new key goes at the end with the next number (and into every text file).
// clang-format off
#define VIGIL_TEXT_ITEMS(X) \
  X(TapToBegin, 0) \
  X(Loading, 1) \
  X(Pause, 2) \
  X(Resume, 3) \
  X(Menu, 4) \
  X(Settings, 5) \
  X(MissionsCompleted, 6) \
  X(EnemiesKilled, 7) \
  X(CivilianKilled, 8) \
  X(Status, 9) \
  X(Good, 10) \
  X(Evil, 11) \
  X(Sound, 12) \
  X(Music, 13) \
  X(Wasted, 14) \
  X(PlayerKilled, 15) \
  X(Restart, 16) \
  X(HiddenObjects, 17) \
  X(HiddenObjectsNotice, 18) \
  X(Bonus, 19) \
  X(ArmorPanelText, 20) \
  X(WatchButton, 21) \
  X(NoInternetText, 22) \
  X(NoAdsText, 23) \
  X(ArmorBonusNotice, 24) \
  X(NewMissionsNotice, 25) \
  X(DialogNextButton, 26) \
  X(TipJoystick, 27) \
  X(Q1Name, 28) \
  X(Q1S1Text, 29) \
  X(Q1S1Tip, 30) \
  X(NewMissionNoticeTitle, 31) \
  X(Revive, 32) \
  X(MissionFailedTitle, 33) \
  X(MissionFailedText, 34) \
  X(MissionDeadTitle, 35) \
  X(MissionDeadText, 36) \
  X(MissionComplete, 37) \
  X(RewardVideoOffer, 38) \
  X(QuestZoneBorderWarning, 39) \
  X(Q1S2Tip, 40) \
  X(Q1S3Tip, 41) \
  X(Q1S5Tip, 42) \
  X(Q1S6Tip, 43) \
  X(Q1S7Tip, 44) \
  X(Q2Name, 45) \
  X(Q2S1Text, 46) \
  X(Q2S1Tip, 47) \
  X(Q2S2Text, 48) \
  X(LookSensitivity, 49) \
  X(ArrangeControls, 50) \
  X(ArrangeHint, 51) \
  X(ArrangeMirror, 52) \
  X(ArrangeReset, 53) \
  X(ArrangeDone, 54) \
  X(ControlsWalking, 55) \
  X(ControlsAiming, 56) \
  X(ControlsFighting, 57) \
  X(AdvertNote, 58)       /* the advert panel's small line under its title */ \
  X(SecondsCountdown, 59) /* a countdown's seconds, "{0}" standing for the number */ \
  X(CityEdgeNotice, 60)   /* popup when flight reaches the city's edge */ \
  X(TipLandFirst, 61)     /* after a tip whose button is hidden because the hero flies */ \
  X(TipLeaveAimFirst, 62) /* the same while he aims */ \
  X(TipFightFirst, 63)    /* the same for a fight's own buttons while no fight runs */
// clang-format on

class LocalizationManager {
 public:
  // Text keys (see VIGIL_TEXT_ITEMS).
  enum class TextItems : int {
#define VIGIL_TEXT_ITEM_ENUM(name, number) name = number,
    VIGIL_TEXT_ITEMS(VIGIL_TEXT_ITEM_ENUM)
#undef VIGIL_TEXT_ITEM_ENUM
  };
#define VIGIL_TEXT_ITEM_ONE(name, number) +1
  static constexpr int TextItemCount = 0 VIGIL_TEXT_ITEMS(VIGIL_TEXT_ITEM_ONE);
#undef VIGIL_TEXT_ITEM_ONE

  // The text of `item` in the current system language. A number outside the keys (bad scene
  // data) is logged and gives "". Before `Load` every text is "" (logged once).
  static std::string GetText(TextItems item);

  // The key's name as stage data writes it ("Q1S1Text"); "" outside the keys.
  static std::string_view ItemName(TextItems item);
  // The key called `name` (case-sensitive). False, and `out` untouched, when there is none.
  static bool TryParseTextItem(std::string_view name, TextItems& out);

  // The text files, relative to the assets folder: English, Russian.
  static constexpr std::string_view kEnglishFile = "text/en.json";
  static constexpr std::string_view kRussianFile = "text/ru.json";

  // Reads both text files from `assets` and checks each against the keys: a file that is not
  // one JSON object of strings, a key missing from it, a key given twice in it, a name that is
  // no key, an empty text. With no fault both tables are replaced and true comes back; with any
  // fault neither table changes, false comes back, and `errors` gets every fault found, each
  // naming the file and the key ("text/ru.json: 'Q1Name': missing").
  static bool Load(const Assets& assets, std::vector<std::string>& errors);

  // One text file's content: `out` holds every key's text when true. `label` names the file in
  // messages. On a fault `out` is left as it was.
  static bool ReadTable(std::string_view text, const std::string& label,
                        std::array<std::string, TextItemCount>& out,
                        std::vector<std::string>& errors);

  // Whether the tables have been loaded.
  static bool Loaded();

 private:
  static std::array<std::string, TextItemCount> engText;
  static std::array<std::string, TextItemCount> ruText;
  static const std::array<std::string_view, TextItemCount> itemNames;
};

}  // namespace vigil
