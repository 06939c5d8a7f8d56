#pragma once
// One sound effect of the hub: plays its audio source when the hub's Play event names its
// effect, stops it on the Stop event, and follows the stored sound-effect volume. A Play for an
// effect that is still sounding is dropped, so one source never overlaps itself.
//
// Scene field "SoundName": the effect, a SoundManager::SoundName number (None allowed; a number
// outside the list is logged at Awake and the source stays silent).
#include "game/audio/MAudioSource.h"

namespace vigil {

class SoundBase : public MAudioSource {
 public:
  void Awake() override;
  void InitVolume() override;
  void Subscribe() override;
  void Unsubscribe() override;
  virtual void OnPlayEvent(SoundManager::SoundName sName);
  virtual void StopEvent(SoundManager::SoundName sName);

  SoundManager::SoundName soundName() const { return _soundName; }

  static void Reflect(ClassBuilder& b);

 private:
  SoundManager::SoundName _soundName = SoundManager::SoundName::None;
  bool _valid = true;
};

}  // namespace vigil
