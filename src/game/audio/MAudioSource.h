#pragma once
// The part every sound source shares: it sits next to an engine AudioSource on the same object,
// hears the sound hub's pause and resume, follows a volume, and keeps its subscriptions for as
// long as it lives. SoundBase (one effect) and MusicBaseScript (the music) derive from it.
//
// Life: Awake finds the AudioSource; Start takes SoundManager::Instance, reads the stored
// volume (InitVolume) and subscribes when a hub exists; OnDestroy unsubscribes if the hub still
// exists. With no hub at Start the source keeps its scene volume and hears no event. An object
// without an AudioSource is a scene fault: logged once, and the source stays silent.
// Every handler runs inside a hub raise, on the main thread.
#include "game/audio/SoundManager.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class AudioSource;
class ClassBuilder;

class MAudioSource : public Component {
 public:
  void Awake() override;
  void Start() override;
  virtual void Subscribe();
  virtual void Unsubscribe();
  virtual void InitVolume() {}
  // `volume` 0..1 onto the audio source, at once for a sound already playing.
  virtual void SetVolume(float volume);
  // Hub pause: holds the audio source where it is (a silent one stays silent) and remembers it.
  virtual void Pause();
  // Hub resume: only after a hub pause; continues a held sound, leaves a silent one silent.
  virtual void Resume();
  void OnDestroy() override;

  bool isPaused() const { return _isPaused; }
  bool isSubscribed() const { return _isSubscribed; }

  static void Reflect(ClassBuilder& b);

 protected:
  Ref<AudioSource> audioSource;    // the AudioSource of this object, from Awake
  Ref<SoundManager> soundManager;  // the hub at Start; none when there was none
  bool _isPaused = false;
  bool _isSubscribed = false;
};

}  // namespace vigil
