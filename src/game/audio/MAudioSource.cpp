/*
 * Binds an engine audio source to the sound hub's events and tracks whether a hub pause is in
 * force. Subclasses extend the virtual steps and call these versions first, so the hub and flags
 * are handled here.
 */
#include "game/audio/MAudioSource.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace vigil {

void MAudioSource::Reflect(ClassBuilder& b) {
  b.Method("Pause", &MAudioSource::Pause).Method("Resume", &MAudioSource::Resume);
}

void MAudioSource::Awake() {
  audioSource = gameObject().GetComponent<AudioSource>();
  if (!audioSource.get())
    Log::Error("sound source on '" + gameObject().Path() +
               "': no AudioSource on its object; it stays silent");
}

void MAudioSource::Start() {
  soundManager = SoundManager::Instance;
  // The virtual call lets the subclass apply its own stored volume before it starts to hear
  // changes.
  InitVolume();
  if (soundManager.get()) Subscribe();
}

void MAudioSource::Subscribe() {
  SoundManager* hub = soundManager.get();
  if (!hub) return;
  _isSubscribed = true;
  hub->AudioPause.Subscribe(this, &MAudioSource::Pause);
  hub->AudioResume.Subscribe(this, &MAudioSource::Resume);
}

void MAudioSource::Unsubscribe() {
  // Cleared before the hub test, so the flag is false afterwards even when the hub is already
  // gone.
  _isSubscribed = false;
  SoundManager* hub = soundManager.get();
  if (!hub) return;
  hub->AudioPause.Unsubscribe(this, &MAudioSource::Pause);
  hub->AudioResume.Unsubscribe(this, &MAudioSource::Resume);
}

void MAudioSource::SetVolume(float volume) {
  if (AudioSource* s = audioSource.get()) s->SetVolume(volume);
}

void MAudioSource::Pause() {
  if (AudioSource* s = audioSource.get()) s->Pause();
  // Set even when there is no audio source, so a later Resume still clears the state.
  _isPaused = true;
}

void MAudioSource::Resume() {
  if (!_isPaused) return;
  _isPaused = false;
  if (AudioSource* s = audioSource.get()) s->UnPause();
}

void MAudioSource::OnDestroy() {
  // A hub that went first took its event lists with it.
  if (_isSubscribed && soundManager.get()) Unsubscribe();
}

}  // namespace vigil
