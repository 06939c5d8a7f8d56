#pragma once
// Whoever opens the rewarded-video offer (RewardedAdPanelScript::ShowPanel) and continues its own
// flow when the offer closes: the menu, the HUD's revive offer, the mission dialog and the
// result panel. Implemented by components only (the panel holds its requester weakly).
namespace vigil {

class IShowVideo {
 public:
  virtual ~IShowVideo() = default;
  // The offer closed, whether a video was watched or not. Called once per ShowPanel, on the
  // main thread, after the grant (if any) is stored.
  virtual void OnRewardedPanelClosed() = 0;
};

}  // namespace vigil
