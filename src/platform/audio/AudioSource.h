#pragma once
// An audio source on an object: one clip, volume 0..1, loop, play on enable. Play starts the
// clip from its beginning (restarting it when it already plays); Stop ends it; Pause holds its
// position and UnPause continues from there (a source that was not playing stays silent).
// isPlaying is true while the clip sounds, false when stopped, paused or finished.
// Sounds are not positioned in space. Disabling the source or its object stops it.
//
// Scene fields: "clip" (asset path of a WAV), "volume", "loop", "playOnAwake".
// Main thread; reaches the AudioSystem of its engine (one of the fixed set of
// systems, platform/Systems.h).
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace vigil {

class AudioClip;
class AudioSystem;

class AudioSource final : public Component {
 public:
  static void Reflect(ClassBuilder& b);

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  bool isPaused() const { return _state == PlayState::Paused && Active(); }

  float volume() const { return _volume; }
  void SetVolume(float v);  // clamped to 0..1; applies to a sound already playing
  bool loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }  // takes effect at the next Play
  bool playOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool p) { _playOnAwake = p; }

  // Changing the clip stops the current sound. An empty path clears it; a file that cannot be
  // read is logged and leaves no clip.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  void SetClip(const AssetPath& path);
  const AudioClip* clip() const { return _clipData.get(); }
  const AssetPath& clipPath() const { return _clip; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  enum class PlayState { Stopped, Playing, Paused };
  AudioSystem* System() const;
  bool Active() const;  // the voice still exists in the backend

  AssetPath _clip;
  float _volume = 1;
  bool _loop = false;
  bool _playOnAwake = false;
  std::shared_ptr<const AudioClip> _clipData;
  PlayState _state = PlayState::Stopped;
  VoiceId _voice = 0;
  bool _resolved = false;
  int _systemSlot = -1;
  friend class AudioSystem;
};

}  // namespace vigil
