#pragma once
// The result panel of a won mission. Show opens the offer view (base and multiplied reward)
// under the increased-reward offer (its own RewardedAdPanelScript, kind IncreaseReward). A
// watched video multiplies the reward shown and paid by _rewardRate and reports that rate to
// the mission, which multiplies its own record (OnRewardedPanelClosed); the offer's decline
// control calls ShowResultPanel(false). Either way the reward is paid into
// PlayerStats exactly once per Show, then the result view animates: flickering numbers and the
// experience bar running up through every level gained, for _animTime seconds of game time
// (consumed, so only the first result of a scene animates). Hide skips a running animation;
// the next Hide closes the panel and calls QuestManager::OnQuestEnded(true).
//
// Scene data: _rewardRate, _videoAdPanel, _resultPanel, the offer labels (_expTextField,
// _moneyTextField, _rewardRateTextField, _rewardExpTextField, _rewardMoneyTextField), the result
// view (_levelTextField, _expHaloImage, _expSlider, _resultExpTextField, _resultMoneyTextField),
// _animTime. Missing labels are skipped; a missing offer panel shows the result at once
// (logged).
#include <functional>

#include "game/missions/QuestReward.h"
#include "game/monetisation/IShowVideo.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace vigil {

class ClassBuilder;
class CustomSlider;
class GameObject;
class Image;
class RewardedAdPanelScript;
class Text;

class QuestCompletePanel : public Component, public IShowVideo {
 public:
  // Told the rate once when the increased reward is taken, before it is paid.
  using RateTaken = std::function<void(int rate)>;

  // Offers `reward` (copied: the panel shows and pays its own); `onRateTaken` hears the rate
  // when the video is watched (the mission multiplies its record), and nothing on a decline.
  void Show(const QuestReward& reward, RateTaken onRateTaken = {});
  void OnRewardedPanelClosed() override;
  void ShowResultPanel(bool reward);
  void FinalizeResults();
  void Hide();

  bool isAnimating() const { return _isAnim; }
  const QuestReward& reward() const { return _reward; }
  int rewardRate() const { return _rewardRate; }

  // PlayerStats::Exp / ExpToNextLevel: the part of the current level already earned.
  static float LevelFraction();

  static void Reflect(ClassBuilder& b);

 private:
  Routine ResultAnimation();
  static void SetLabel(const Ref<Text>& label, const std::string& text);

  int _rewardRate = 3;  // scene data
  Ref<RewardedAdPanelScript> _videoAdPanel;
  Ref<GameObject> _resultPanel;
  QuestReward _reward;  // the reward being shown and paid (a copy of the mission's record)
  RateTaken _onRateTaken;  // the mission's ear for the increased reward, until the payment
  Ref<Text> _expTextField;
  Ref<Text> _moneyTextField;
  Ref<Text> _rewardRateTextField;
  Ref<Text> _rewardExpTextField;
  Ref<Text> _rewardMoneyTextField;
  Ref<Text> _levelTextField;
  Ref<Image> _expHaloImage;
  Ref<CustomSlider> _expSlider;
  Ref<Text> _resultExpTextField;
  Ref<Text> _resultMoneyTextField;
  float _animTime = 3;  // scene data: seconds of result animation (consumed)
  bool _isAnim = false;
  int _startLevel = 1;
  float _startValue = 0;
  bool _offering = false;  // between Show and the payment
  RoutineId _anim = 0;
};

}  // namespace vigil
