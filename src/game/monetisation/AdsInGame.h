#pragma once
// The game scene's interstitial timer: every _adsDelayTime seconds of game time (so it stands
// still while the game is paused) an interstitial is shown, if one is loaded, but never during
// a fight nor right as one ends, while the player's fingers are still on the fight controls: an
// advert due then comes _afterFightDelay seconds of game time after the fight's end, and the
// next one a full interval later. No fight manager in the scene counts as no fight.
//
// Scene data: _adsDelayTime (seconds, > 0), _afterFightDelay (seconds, default 3). An interval
// at or below 0 is logged at start and the timer stays off; play goes on.
#include "platform/core/Component.h"

namespace vigil {

class ClassBuilder;

class AdsInGame : public Component {
 public:
  void Start() override;
  void Update() override;

  // Seconds of game time until the next interstitial is due (at or below 0 while one waits for
  // a fight to end).
  float adsTimer() const { return _adsTimer; }
  bool running() const { return _running; }

  // Whether a fight is on in this scene.
  static bool FightRunning();

  static void Reflect(ClassBuilder& b);

  float _adsDelayTime = 120;
  float _afterFightDelay = 3;

 private:
  float _adsTimer = 0;
  float _sinceFight = 1e9f;  // seconds of game time since a fight was last seen running
  bool _running = false;
};

}  // namespace vigil
