/*
 * Filters the hub's play and stop events down to one configured effect and applies them to the
 * audio source. Each event reaches every subscribed effect, so the name comparison in the handlers
 * decides which one reacts.
 */
#include "game/audio/SoundBase.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace vigil {

namespace {
// The highest number in SoundName; an effect added after it must move this bound, or its sources
// are rejected at Awake.
constexpr int kLastSoundName = static_cast<int>(SoundManager::SoundName::ArmorBonus);
}

void SoundBase::Reflect(ClassBuilder& b) {
  MAudioSource::Reflect(b);
  b.Field("SoundName", &SoundBase::_soundName);
}

void SoundBase::Awake() {
  MAudioSource::Awake();
  const int n = static_cast<int>(_soundName);
  // Valid numbers run from 0 to 16: 16 passes, while 17 or -1 is logged and later ignored by
  // OnPlayEvent.
  _valid = n >= 0 && n <= kLastSoundName;
  if (!_valid)
    Log::Error("SoundBase on '" + gameObject().Path() + "': SoundName " + std::to_string(n) +
               " is not a sound effect; it stays silent");
}

void SoundBase::InitVolume() {
  MAudioSource::InitVolume();
  if (soundManager.get()) SetVolume(SoundManager::SoundVolume());
}

void SoundBase::Subscribe() {
  MAudioSource::Subscribe();
  SoundManager* hub = soundManager.get();
  if (!hub) return;
  // Subscribed through the base pointer to match SetVolume's class; the removal below must repeat
  // the same pointer and method.
  hub->SoundVolumeChange.Subscribe(static_cast<MAudioSource*>(this), &MAudioSource::SetVolume);
  hub->Play.Subscribe(this, &SoundBase::OnPlayEvent);
  hub->Stop.Subscribe(this, &SoundBase::StopEvent);
}

void SoundBase::Unsubscribe() {
  MAudioSource::Unsubscribe();
  SoundManager* hub = soundManager.get();
  if (!hub) return;
  hub->SoundVolumeChange.Unsubscribe(static_cast<MAudioSource*>(this), &MAudioSource::SetVolume);
  hub->Play.Unsubscribe(this, &SoundBase::OnPlayEvent);
  hub->Stop.Unsubscribe(this, &SoundBase::StopEvent);
}

void SoundBase::OnPlayEvent(SoundManager::SoundName sName) {
  AudioSource* s = audioSource.get();
  // An effect already sounding is left to finish, not restarted from the beginning.
  if (!_valid || sName != _soundName || !s || s->isPlaying()) return;
  s->Play();
}

void SoundBase::StopEvent(SoundManager::SoundName sName) {
  AudioSource* s = audioSource.get();
  // Unlike the play handler this needs no validity test, since it only acts on a source that is
  // already playing.
  if (sName != _soundName || !s || !s->isPlaying()) return;
  s->Stop();
}

}  // namespace vigil
