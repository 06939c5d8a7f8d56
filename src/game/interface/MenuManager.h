#pragma once
// The menu scene's manager, reached through MenuManager::Instance (set when it wakes, cleared
// when it is destroyed). It shows the menu at once, carries the launch progress bar that the
// advertising manager feeds during its readiness wait, offers the armor video before play and
// then loads the game scene, opens the studio's social page and quits on the back key.
//
// Scene data: ProgressPanel, LoadingPanel, MenuPanel (objects), _rewardPanel (the armor offer),
// _progressSlider, _vkButton, _fbButton, _noAdsButton (untouched), and the social pages'
// addresses _vkUrl and _fbUrl (http or https; never logged). Missing references are logged when
// they are needed and the step goes on without them.
#include <string>

#include "game/monetisation/IShowVideo.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneSingleton.h"

namespace vigil {

class ClassBuilder;
class GameObject;
class RewardedAdPanelScript;
class Slider;

class MenuManager : public Component, public IShowVideo, public SceneSingleton<MenuManager> {
 public:
  static constexpr int GameSceneIndex = 1;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ProgressPanel off, MenuPanel on.
  void ShowMenu();
  // The launch progress, 0..1 (the advertising manager's readiness wait, each frame); at 1 or
  // more also ShowMenu().
  void SetLoadingProgress(float value);
  // The Play button (and the promo's close): opens the armor offer with this as requester.
  void Play();
  void OnPromoClosed() { Play(); }
  // The armor offer closed, watched or not: the loading panel, then the game scene.
  void OnRewardedPanelClosed() override;
  // The social buttons: the studio's VK news page and its Facebook page in the browser.
  void OnVkClick();
  void OnFbClick();

  // For the state dump: the panel on show ("progress", "menu", "loading", "" for none) and the
  // latest progress value.
  std::string shownPanel() const;
  float progress() const { return _progress; }

  static void Reflect(ClassBuilder& b);

  Ref<GameObject> ProgressPanel;
  Ref<GameObject> LoadingPanel;
  Ref<GameObject> MenuPanel;

 private:
  void OpenPage(const std::string& url, const char* page);

  Ref<RewardedAdPanelScript> _rewardPanel;
  Ref<Slider> _progressSlider;
  Ref<GameObject> _vkButton;
  Ref<GameObject> _fbButton;
  Ref<GameObject> _noAdsButton;
  std::string _vkUrl;
  std::string _fbUrl;
  float _progress = 0;
};

}  // namespace vigil
