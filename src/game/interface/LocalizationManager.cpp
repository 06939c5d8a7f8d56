#include "game/interface/LocalizationManager.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace vigil {

static_assert(static_cast<int>(LocalizationManager::TextItems::TipFightFirst) + 1 ==
                  LocalizationManager::TextItemCount,
              "a new key needs its texts in both tables");

namespace {
int IndexOf(LocalizationManager::TextItems item) { return static_cast<int>(item); }
bool IsKey(int i) { return i >= 0 && i < LocalizationManager::TextItemCount; }
}  // namespace

std::string LocalizationManager::GetText(TextItems item) {
  const int i = IndexOf(item);
  if (!IsKey(i)) {
    Log::Error("LocalizationManager: no text key " + std::to_string(i));
    return {};
  }
  const auto& table = Device::Language() == SystemLanguage::Russian ? ruText : engText;
  return std::string(table[static_cast<size_t>(i)]);
}

std::string_view LocalizationManager::ItemName(TextItems item) {
  const int i = IndexOf(item);
  return IsKey(i) ? itemNames[static_cast<size_t>(i)] : std::string_view{};
}

bool LocalizationManager::TryParseTextItem(std::string_view name, TextItems& out) {
  for (size_t i = 0; i < itemNames.size(); ++i) {
    if (itemNames[i] == name) {
      out = static_cast<TextItems>(i);
      return true;
    }
  }
  return false;
}

// The three mission intros (Q1S1Text, Q2S1Text, Q2S2Text) are paged by the dialog window at
// 240 characters, cut at the last blank of a page: their blanks are placed so each page breaks
// mid-sentence between words. Keep that in mind when rewording them.

// clang-format off
const std::array<std::string_view, LocalizationManager::TextItemCount> LocalizationManager::itemNames = {
    "TapToBegin",
    "Loading",
    "Pause",
    "Resume",
    "Menu",
    "Settings",
    "MissionsCompleted",
    "EnemiesKilled",
    "CivilianKilled",
    "Status",
    "Good",
    "Evil",
    "Sound",
    "Music",
    "Wasted",
    "PlayerKilled",
    "Restart",
    "HiddenObjects",
    "HiddenObjectsNotice",
    "Bonus",
    "ArmorPanelText",
    "WatchButton",
    "NoInternetText",
    "NoAdsText",
    "ArmorBonusNotice",
    "NewMissionsNotice",
    "DialogNextButton",
    "TipJoystick",
    "Q1Name",
    "Q1S1Text",
    "Q1S1Tip",
    "NewMissionNoticeTitle",
    "Revive",
    "MissionFailedTitle",
    "MissionFailedText",
    "MissionDeadTitle",
    "MissionDeadText",
    "MissionComplete",
    "RewardVideoOffer",
    "QuestZoneBorderWarning",
    "Q1S2Tip",
    "Q1S3Tip",
    "Q1S5Tip",
    "Q1S6Tip",
    "Q1S7Tip",
    "Q2Name",
    "Q2S1Text",
    "Q2S1Tip",
    "Q2S2Text",
    "LookSensitivity",
    "ArrangeControls",
    "ArrangeHint",
    "ArrangeMirror",
    "ArrangeReset",
    "ArrangeDone",
    "ControlsWalking",
    "ControlsAiming",
    "ControlsFighting",
    "AdvertNote",
    "SecondsCountdown",
    "CityEdgeNotice",
    "TipLandFirst",
    "TipLeaveAimFirst",
    "TipFightFirst",
};

const std::array<std::string_view, LocalizationManager::TextItemCount> LocalizationManager::engText = {
    /* TapToBegin */ "Tap to begin",
    /* Loading */ "Loading...",
    /* Pause */ "PAUSE",
    /* Resume */ "RESUME",
    /* Menu */ "MENU",
    /* Settings */ "SETTINGS",
    /* MissionsCompleted */ "Missions completed:",
    /* EnemiesKilled */ "Enemies killed:",
    /* CivilianKilled */ "Civilian killed:",
    /* Status */ "Status:",
    /* Good */ "Good",
    /* Evil */ "Evil",
    /* Sound */ "Sound",
    /* Music */ "Music",
    /* Wasted */ "WASTED",
    /* PlayerKilled */ "You are dead, but you can try again!",
    /* Restart */ "RESTART",
    /* HiddenObjects */ "Objects found:",
    /* HiddenObjectsNotice */ "Hidden objects found:",
    /* Bonus */ "BONUS",
    /* ArmorPanelText */ "Watch a <color=orange>short video</color> to get a <color=orange>superhero-armor</color>!",
    /* WatchButton */ "WATCH AD",
    /* NoInternetText */ "Internet connection required.",
    /* NoAdsText */ "Tired of <color=orange>ads</color>? You can always turn it <color=orange>off</color>!",
    /* ArmorBonusNotice */ "ARMOR IS SET!",
    /* NewMissionsNotice */ "New missions are available to you! In order to start the task, move to the marker on the map.",
    /* DialogNextButton */ "Next",
    /* TipJoystick */ "Use joystick to move.",
    /* Q1Name */ "MISSION 1. FORCE TO ORDER",
    /* Q1S1Text */ "Every night I watch my city sink deeper into the dark. Gangs rule the streets, the police turn a blind eye, and a new drug is spreading through the districts faster than any plague. I can no longer watch it all from the rooftops, so tonight I go down to the streets to hunt them.",
    /* Q1S1Tip */ "Tap 'Hit' button to start the fight.",
    /* NewMissionNoticeTitle */ "New missions",
    /* Revive */ "REVIVE",
    /* MissionFailedTitle */ "MISSION FAILED",
    /* MissionFailedText */ "Mission is failed, but you can always try again!",
    /* MissionDeadTitle */ "HERO IS DEAD",
    /* MissionDeadText */ "The hero died while performing the mission. You can start the mission again or simply resurrect the hero.",
    /* MissionComplete */ "MISSION COMPLETE",
    /* RewardVideoOffer */ "<color=orange>Increase</color> your <color=orange>reward</color> by watching a <color=orange>short video</color>!",
    /* QuestZoneBorderWarning */ "You left the mission area!",
    /* Q1S2Tip */ "Use the Attack button to hit the opponent.",
    /* Q1S3Tip */ "Hold the Block button to defence.",
    /* Q1S5Tip */ "Kill the other enemies.",
    /* Q1S6Tip */ "One bandit sat on the roof. We need to remove it from there. Click the Aiming button.",
    /* Q1S7Tip */ "Click the Hook button to attract enemies and objects.",
    /* Q2Name */ "MISSION 2. LANGUAGE OF BLOOD",
    /* Q2S1Text */ "The thugs I beat last night talked before the police came. The new drug has a name on the streets, and someone high up pays for every dose. A prosecutor wants to meet me in secret: he keeps the files the police were told to lose. I trust few, but tonight I need his names more than he needs my mask, and he knows it.",
    /* Q2S1Tip */ "Go to the place marked on the map to meet with the prosecutor and get information about who is behind the spread of the new drug.",
    /* Q2S2Text */ "The prosecutor is waiting for me. I hope his files are worth the risk he is taking.",
    /* LookSensitivity */ "Look",
    /* ArrangeControls */ "ARRANGE CONTROLS",
    /* ArrangeHint */ "Drag a control to move it, pinch it or use - and + to resize it.",
    /* ArrangeMirror */ "MIRROR",
    /* ArrangeReset */ "RESET",
    /* ArrangeDone */ "DONE",
    /* ControlsWalking */ "WALKING",
    /* ControlsAiming */ "AIMING",
    /* ControlsFighting */ "FIGHTING",
    /* AdvertNote */ "vigil ads",
    /* SecondsCountdown */ "{0}s",
    /* CityEdgeNotice */ "The city ends here. Turn back!",
    /* TipLandFirst */ "Land first: tap the wings button.",
    /* TipLeaveAimFirst */ "Leave aim mode first: tap the aim button.",
    /* TipFightFirst */ "Start a fight first: tap the fist button.",
};

const std::array<std::string_view, LocalizationManager::TextItemCount> LocalizationManager::ruText = {
    /* TapToBegin */ "Нажмите чтобы продолжить",
    /* Loading */ "Загрузка...",
    /* Pause */ "ПАУЗА",
    /* Resume */ "ДАЛЕЕ",
    /* Menu */ "МЕНЮ",
    /* Settings */ "НАСТРОЙКИ",
    /* MissionsCompleted */ "Завершенные миссии:",
    /* EnemiesKilled */ "Врагов убито:",
    /* CivilianKilled */ "Гражданских убито:",
    /* Status */ "Статус:",
    /* Good */ "Добрый",
    /* Evil */ "Злой",
    /* Sound */ "Звук",
    /* Music */ "Музыка",
    /* Wasted */ "ПОТРАЧЕНО",
    /* PlayerKilled */ "Вы мертвы, но можете попробовать снова!",
    /* Restart */ "РЕСТАРТ",
    /* HiddenObjects */ "Найдено объектов:",
    /* HiddenObjectsNotice */ "Скрытых объектов найдено:",
    /* Bonus */ "Бонус",
    /* ArmorPanelText */ "Вы можете получить супергеройскую <color=orange>броню</color>, посмотрев <color=orange>короткое видео</color>!",
    /* WatchButton */ "СМОТРЕТЬ",
    /* NoInternetText */ "Необходимо подключение к интернету.",
    /* NoAdsText */ "Надоела <color=orange>реклама</color> внутри приложения? Вы всегда можете её <color=orange>отключить</color>!",
    /* ArmorBonusNotice */ "БРОНЯ УСТАНОВЛЕНА!",
    /* NewMissionsNotice */ "Вам доступны новые миссии! Для того чтобы приступить к выполнению задания двигайтесь к маркеру на карте.",
    /* DialogNextButton */ "Далее",
    /* TipJoystick */ "Используйте джойстик для перемещения.",
    /* Q1Name */ "МИССИЯ 1. ПРИНУЖДЕНИЕ К ПОРЯДКУ",
    /* Q1S1Text */ "Каждую ночь я смотрю, как мой город всё глубже погружается во тьму. Улицами правят банды, полиция закрывает на это глаза, а новый наркотик расползается по районам быстрее любой чумы. Я больше не могу наблюдать за всем этим с крыш, поэтому сегодня ночью я спускаюсь вниз на улицы, чтобы объявить войну бандитам.",
    /* Q1S1Tip */ "Начните бой, нажав на кнопку удара.",
    /* NewMissionNoticeTitle */ "Новые миссии",
    /* Revive */ "ОЖИВИТЬ",
    /* MissionFailedTitle */ "МИССИЯ ПРОВАЛЕНА",
    /* MissionFailedText */ "Миссия провалена, но вы всегда можете попробовать снова!",
    /* MissionDeadTitle */ "ГЕРОЙ ПОГИБ",
    /* MissionDeadText */ "Герой погиб при выполнении миссии. Вы можете начать миссию заново или просто воскресить героя.",
    /* MissionComplete */ "МИССИЯ ВЫПОЛНЕНА",
    /* RewardVideoOffer */ "Вы можете <color=orange>увеличить</color> свою <color=orange>награду</color> за миссию, посмотрев <color=orange>короткое видео</color>!",
    /* QuestZoneBorderWarning */ "Вы покинули зону миссии!",
    /* Q1S2Tip */ "Используйте кнопку удара чтобы бить противника.",
    /* Q1S3Tip */ "Для защиты удерживайте кнопку блока.",
    /* Q1S5Tip */ "Убейте остальных врагов.",
    /* Q1S6Tip */ "Один бандит засел на крыше. Нужно снять его оттуда. Нажмите кнопку прицеливания.",
    /* Q1S7Tip */ "Нажмите кнопку крюк, для того чтобы притягивать к себе врагов и предметы.",
    /* Q2Name */ "МИССИЯ 2. ЯЗЫК КРОВИ",
    /* Q2S1Text */ "Бандиты, которых я побил прошлой ночью, заговорили ещё до приезда полиции. У нового наркотика уже есть имя на улицах, и кто-то наверху платит за каждую дозу. Прокурор хочет втайне встретиться со мной: он говорит, что хранит папки, которые полиции велели потерять. Я мало кому доверяю, но сегодня мне его имена нужнее, чем ему моя маска.",
    /* Q2S1Tip */ "Отправляйтесь на место, отмеченное на карте чтобы встретится с прокурором и получить информацию о том, кто стоит за распространением нового наркотика.",
    /* Q2S2Text */ "Прокурор уже ждёт меня. Надеюсь, его бумаги стоят того риска, на который он идёт.",
    /* LookSensitivity */ "Обзор",
    /* ArrangeControls */ "РАССТАНОВКА КНОПОК",
    /* ArrangeHint */ "Перетащите кнопку, чтобы передвинуть её; сведите или разведите пальцы либо нажмите - или +, чтобы изменить размер.",
    /* ArrangeMirror */ "ЗЕРКАЛЬНО",
    /* ArrangeReset */ "СБРОС",
    /* ArrangeDone */ "ГОТОВО",
    /* ControlsWalking */ "ХОДЬБА",
    /* ControlsAiming */ "ПРИЦЕЛ",
    /* ControlsFighting */ "БОЙ",
    /* AdvertNote */ "реклама в игре",
    /* SecondsCountdown */ "{0} с",
    /* CityEdgeNotice */ "Здесь город кончается. Поверните назад!",
    /* TipLandFirst */ "Сначала приземлитесь: нажмите кнопку крыльев.",
    /* TipLeaveAimFirst */ "Сначала выйдите из прицеливания: нажмите кнопку прицела.",
    /* TipFightFirst */ "Сначала начните бой: нажмите кнопку с кулаком.",
};
// clang-format on

}  // namespace vigil
