/*
 * Runs the menu scene from its start to the load of the game scene. Start shows the menu, and
 * SetLoadingProgress shows it again when the value fed to it reaches 1. Play hands over to the
 * reward panel with this object as requester; OnRewardedPanelClosed takes control back, swaps the
 * panels and loads the game.
 */
#include "game/interface/MenuManager.h"

#include "game/audio/SoundManager.h"
#include "game/interface/TimeStops.h"
#include "game/monetisation/RewardedAdPanelScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/Slider.h"

namespace vigil {

void MenuManager::Reflect(ClassBuilder& b) {
  b.Field("ProgressPanel", &MenuManager::ProgressPanel)
      .Field("LoadingPanel", &MenuManager::LoadingPanel)
      .Field("MenuPanel", &MenuManager::MenuPanel)
      .Field("_rewardPanel", &MenuManager::_rewardPanel)
      .Field("_progressSlider", &MenuManager::_progressSlider)
      .Field("_vkButton", &MenuManager::_vkButton)
      .Field("_fbButton", &MenuManager::_fbButton)
      .Field("_noAdsButton", &MenuManager::_noAdsButton)
      .Field("_vkUrl", &MenuManager::_vkUrl)
      .Field("_fbUrl", &MenuManager::_fbUrl)
      .Method("Play", &MenuManager::Play)
      .Method("OnPromoClosed", &MenuManager::OnPromoClosed)
      .Method("OnVkClick", &MenuManager::OnVkClick)
      .Method("OnFbClick", &MenuManager::OnFbClick);
}

void MenuManager::Awake() { Claim(this); }

void MenuManager::OnDestroy() {
  Release(this);
}

void MenuManager::Start() {
  TimeStops::ClearSceneReasons();
  ShowMenu();
  // At most one social button is switched on, chosen by the system language. Offline, both keep
  // the state the scene gave them.
  if (Device::InternetReachable()) {
    const bool russian = Device::Language() == SystemLanguage::Russian;
    if (GameObject* button = (russian ? _vkButton : _fbButton).get()) button->SetActive(true);
  }
  SoundManager* hub = SoundManager::Instance;
  // The track is requested only when the hub exists and its PlayMusic has someone to hear it.
  if (hub && !hub->PlayMusic.empty()) hub->PlayMusic.Raise(SoundManager::MusicName::MainMenu);
}

void MenuManager::Update() {
  if (Input::GetActionDown(Action::Back)) Device::Quit();
}

void MenuManager::ShowMenu() {
  if (GameObject* p = ProgressPanel.get()) p->SetActive(false);
  if (GameObject* p = MenuPanel.get()) p->SetActive(true);
}

void MenuManager::SetLoadingProgress(float value) {
  // The value is kept as given, not clamped: 1.2 is stored as 1.2 and passes the test for 1 below.
  _progress = value;
  if (Slider* s = _progressSlider.get()) s->SetValueWithoutNotify(value);
  if (value >= 1) ShowMenu();
}

void MenuManager::Play() {
  RewardedAdPanelScript* panel = _rewardPanel.get();
  if (!panel) {
    // Without the offer the game still has to start.
    Log::Error("MenuManager on '" + gameObject().Path() + "': _rewardPanel is not set");
    OnRewardedPanelClosed();
    return;
  }
  // A second press while the offer is open must not open it again.
  if (panel->isOpen()) return;
  panel->ShowPanel(RewardPanelTypes::Armor, this, 0);
}

void MenuManager::OnRewardedPanelClosed() {
  // The panels change before the load is requested, so the loading panel is already switched on
  // when the scene change begins.
  if (GameObject* p = MenuPanel.get()) p->SetActive(false);
  if (GameObject* p = LoadingPanel.get()) p->SetActive(true);
  Engine::Current().LoadScene(GameSceneIndex);
}

void MenuManager::OnVkClick() { OpenPage(_vkUrl, "_vkUrl"); }
void MenuManager::OnFbClick() { OpenPage(_fbUrl, "_fbUrl"); }

void MenuManager::OpenPage(const std::string& url, const char* field) {
  // Checked here so that a bad address is reported by its field, never by its text.
  if (!Device::IsOpenableURL(url)) {
    Log::Error("MenuManager on '" + gameObject().Path() + "': " + field +
               " is not an http or https address; the page is not opened");
    return;
  }
  Device::OpenURL(url);
}

// The first match wins, so the order matters: with LoadingPanel and MenuPanel both on, the answer
// is "loading". A panel that is on under a switched-off parent does not count.
std::string MenuManager::shownPanel() const {
  auto on = [](const Ref<GameObject>& r) {
    GameObject* g = r.get();
    return g && g->activeInHierarchy();
  };
  if (on(LoadingPanel)) return "loading";
  if (on(ProgressPanel)) return "progress";
  if (on(MenuPanel)) return "menu";
  return "";
}

}  // namespace vigil
