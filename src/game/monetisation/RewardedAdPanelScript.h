#pragma once
// The rewarded-video offer panel. Other screens open it with a kind and a requester; the player
// watches a video for the reward (Armor: a full armor in the stored stats; IncreaseReward:
// nothing stored here, the requester multiplies its own reward) or declines. Either way the
// panel closes and calls its requester back exactly once.
//
// Scene data: PanelTitle, PanelText (labels, set for Armor offers), NoInternetPanel (the
// no-connection notice inside the panel, shown 2 s of game time on an offline watch tap).
// Bind the watch button to OnAdClick and the decline button to ClosePanel.
//
// Requests that do not fit the state are ignored: a watch tap, a finished video or a close
// while the panel is not open do nothing, so a late SDK notice never calls a requester twice.
#include <string>

#include "game/monetisation/RewardPanelTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class GameObject;
class IShowVideo;
class Text;

class RewardedAdPanelScript : public Component {
 public:
  // What the latest offer came to, for the state dump: its kind and one of "open" (shown,
  // nothing tapped yet), "watching" (a video was asked for), "noVideo" (watch tapped, none
  // loaded), "noInternet", "watched" (finished: granted), "declined" (closed unwatched).
  struct Offer {
    bool any = false;
    RewardPanelTypes kind = RewardPanelTypes::Armor;
    std::string result;
  };
  static const Offer& LastOffer();
  static void ResetLastOffer();  // tests

  // Stores the three, fills the labels for Armor, activates the panel. `requester` must be a
  // component (logged and ignored otherwise); nullptr opens an offer that calls nobody back.
  virtual void ShowPanel(RewardPanelTypes type, IShowVideo* requester, int rewardPoints);
  // The watch button: offline, the no-connection notice for 2 s; else a rewarded video through
  // AdsManager (nothing when none is loaded; the panel stays open).
  void OnAdClick();
  void HideNoInternetPanel();
  // AdsManager: the video asked for was watched to the end. Grants, then ClosePanel().
  void OnVideoFinished();
  // Deactivates the panel and calls the requester back (also the decline button).
  void ClosePanel();

  bool isOpen() const { return _open; }
  RewardPanelTypes rewardType() const { return _rewardType; }

  static void Reflect(ClassBuilder& b);

  RewardPanelTypes _rewardType = RewardPanelTypes::Armor;
  int _rewardPoints = 0;  // kept with the offer; nothing reads it
  Ref<Text> PanelTitle;
  Ref<Text> PanelText;
  Ref<GameObject> NoInternetPanel;

 private:
  static void Note(RewardPanelTypes kind, const char* result);

  Ref<Component> _requester;
  bool _open = false;
  bool _watched = false;
};

}  // namespace vigil
