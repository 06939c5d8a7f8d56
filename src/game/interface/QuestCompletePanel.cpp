/*
 * Pays a mission's reward and animates the result. Show stores the reward and opens the video
 * offer; OnRewardedPanelClosed multiplies the stored reward, while a direct ShowResultPanel call
 * keeps the base one. Both ways meet in ShowResultPanel, which pays into PlayerStats and starts
 * ResultAnimation. _offering is true from Show until that payment, so one Show pays once. Hide
 * first cuts a running animation short, and a later call closes the panel and tells QuestManager.
 */
#include "game/interface/QuestCompletePanel.h"

#include <algorithm>

#include <string>
#include <utility>

#include "game/hero/PlayerStats.h"
#include "game/interface/CustomSlider.h"
#include "game/interface/UIManager.h"
#include "game/missions/QuestManager.h"
#include "game/monetisation/RewardedAdPanelScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vigil {

void QuestCompletePanel::Reflect(ClassBuilder& b) {
  b.Field("_rewardRate", &QuestCompletePanel::_rewardRate)
      .Field("_videoAdPanel", &QuestCompletePanel::_videoAdPanel)
      .Field("_resultPanel", &QuestCompletePanel::_resultPanel)
      .Field("_expTextField", &QuestCompletePanel::_expTextField)
      .Field("_moneyTextField", &QuestCompletePanel::_moneyTextField)
      .Field("_rewardRateTextField", &QuestCompletePanel::_rewardRateTextField)
      .Field("_rewardExpTextField", &QuestCompletePanel::_rewardExpTextField)
      .Field("_rewardMoneyTextField", &QuestCompletePanel::_rewardMoneyTextField)
      .Field("_levelTextField", &QuestCompletePanel::_levelTextField)
      .Field("_expHaloImage", &QuestCompletePanel::_expHaloImage)
      .Field("_expSlider", &QuestCompletePanel::_expSlider)
      .Field("_resultExpTextField", &QuestCompletePanel::_resultExpTextField)
      .Field("_resultMoneyTextField", &QuestCompletePanel::_resultMoneyTextField)
      .Field("_animTime", &QuestCompletePanel::_animTime)
      .Method("ShowResultPanel", &QuestCompletePanel::ShowResultPanel)
      .Method("Hide", &QuestCompletePanel::Hide);
}

// 150 experience of 200 needed gives 0.75. The result is not capped, and a need of 0 gives 0
// instead of a division by zero.
float QuestCompletePanel::LevelFraction() {
  const float need = PlayerStats::ExpToNextLevel();
  return need > 0 ? PlayerStats::Exp() / need : 0.0f;
}

void QuestCompletePanel::SetLabel(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.get()) t->SetText(text);
}

void QuestCompletePanel::Show(const QuestReward& reward, RateTaken onRateTaken) {
  _reward = reward;
  _onRateTaken = std::move(onRateTaken);
  // Must be set before the offer opens or the fallback below runs, since both answers are ignored
  // while it is false.
  _offering = true;
  SetLabel(_expTextField, "EXP: " + std::to_string(reward.Exp));
  SetLabel(_moneyTextField, "$" + std::to_string(reward.Gold));
  SetLabel(_rewardRateTextField, "x" + std::to_string(_rewardRate));
  SetLabel(_rewardExpTextField, "EXP: " + std::to_string(reward.Exp * _rewardRate));
  SetLabel(_rewardMoneyTextField, "$" + std::to_string(reward.Gold * _rewardRate));
  if (GameObject* result = _resultPanel.get()) result->SetActive(false);
  gameObject().SetActive(true);
  if (RewardedAdPanelScript* offer = _videoAdPanel.get()) {
    offer->ShowPanel(RewardPanelTypes::IncreaseReward, this, 0);
  } else {
    Log::Error("QuestCompletePanel on '" + gameObject().Path() + "': _videoAdPanel is not set; the base reward is paid");
    ShowResultPanel(false);
  }
}

void QuestCompletePanel::OnRewardedPanelClosed() {
  if (!_offering) return;  // a late notice after the payment
  // The stored copy is multiplied, so the payment and the final labels agree: 100 gold at a rate
  // of 3 becomes 300.
  _reward.Exp *= _rewardRate;
  _reward.Gold *= _rewardRate;
  // The callback is emptied before it runs, so it reports at most once per Show, and it runs
  // before the reward is paid.
  if (RateTaken report = std::exchange(_onRateTaken, nullptr)) report(_rewardRate);
  ShowResultPanel(true);
}

// `reward` only decides whether the halo shows; the amount paid is whatever _reward holds by now.
void QuestCompletePanel::ShowResultPanel(bool reward) {
  if (!_offering) return;  // paid already: once per Show
  _offering = false;
  _onRateTaken = nullptr;  // declined: the mission's record stands
  if (RewardedAdPanelScript* offer = _videoAdPanel.get()) offer->gameObject().SetActive(false);
  // Level and fraction are read before the payment changes them, because the bar starts from where
  // the hero stood.
  _startLevel = PlayerStats::Level();
  _startValue = LevelFraction();
  SetLabel(_levelTextField, std::to_string(_startLevel));
  if (Image* halo = _expHaloImage.get()) halo->SetEnabled(reward);
  if (CustomSlider* bar = _expSlider.get()) bar->SetValue(_startValue);

  PlayerStats::SetExp(PlayerStats::Exp() + static_cast<float>(_reward.Exp));
  PlayerStats::AddMoney(_reward.Gold);
  if (UIManager* hud = UIManager::Instance) {
    hud->SetExp();
    hud->SetMoney();
  }

  if (GameObject* result = _resultPanel.get()) result->SetActive(true);
  gameObject().SetActive(true);
  // Two running animations would both advance _startValue and write the same labels.
  if (_anim) StopRoutine(_anim);
  _anim = StartRoutine(ResultAnimation());
}

Routine QuestCompletePanel::ResultAnimation() {
  _isAnim = true;
  SetLabel(_resultExpTextField, "EXP: 0");
  SetLabel(_resultMoneyTextField, "$0");
  // A level is gained at most once a payment, so the new level's fraction may stand above 1
  // (the surplus waits for the next experience gained): the bar runs to full there and the
  // level it shows never passes the hero's own.
  const int endLevel = PlayerStats::Level();
  // The distance is counted in whole bars. From level 4 at 0.75 to level 5 at 0.25 it is 0.25 -
  // 0.75 + 1 = 0.5, which over 2 seconds gives a speed of 0.25.
  const float distance = std::min(LevelFraction(), 1.0f) - _startValue +
                         static_cast<float>(endLevel - _startLevel);
  const float speed = _animTime > 0 ? distance / _animTime : 0.0f;
  while (true) {
    // Tested at the head of the loop, so a time of zero or less goes straight to the final
    // figures.
    if (_animTime <= 0) {
      FinalizeResults();
      co_return;
    }
    // These rolling figures are only for show; FinalizeResults writes the real amounts.
    SetLabel(_resultExpTextField, "EXP: " + std::to_string(Random::Range(100, 999)));
    SetLabel(_resultMoneyTextField, "$" + std::to_string(Random::Range(100, 999)));
    const float dt = Time::deltaTime();
    _startValue += speed * dt;
    // The overshoot carries into the next level: 1.03 becomes 0.03.
    if (_startValue >= 1 && _startLevel < endLevel) {
      _startLevel += 1;
      SetLabel(_levelTextField, std::to_string(_startLevel));
      _startValue -= 1;
    }
    _startValue = std::min(_startValue, 1.0f);
    if (CustomSlider* bar = _expSlider.get()) bar->SetValue(_startValue);
    _animTime -= dt;
    co_await EndOfFrame();
  }
}

// Level and bar are taken from PlayerStats, not from the animation's counters, so an animation cut
// short or slightly off still ends on the hero's real standing.
void QuestCompletePanel::FinalizeResults() {
  _isAnim = false;
  SetLabel(_resultExpTextField, "EXP: " + std::to_string(_reward.Exp));
  SetLabel(_resultMoneyTextField, "$" + std::to_string(_reward.Gold));
  SetLabel(_levelTextField, std::to_string(PlayerStats::Level()));
  if (CustomSlider* bar = _expSlider.get()) bar->SetValue(LevelFraction());
}

// A call during the animation only completes it and leaves the panel open for the figures to be
// read; the next call closes it.
void QuestCompletePanel::Hide() {
  if (_isAnim) {
    if (_anim) StopRoutine(_anim);
    _anim = 0;
    FinalizeResults();
    return;
  }
  if (_offering || !gameObject().activeSelf()) return;  // the offer answers first; closed already
  if (GameObject* result = _resultPanel.get()) result->SetActive(false);
  gameObject().SetActive(false);
  // The manager hears of the end only on this closing path, after the panel is switched off.
  if (QuestManager* manager = QuestManager::Instance) manager->OnQuestEnded(true);
}

}  // namespace vigil
