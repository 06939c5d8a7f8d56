#pragma once
// Where sources' sounds go: the SDL_mixer device, or the null backend that keeps the same play
// state on the game clock when no device is open (headless runs, tests). A voice is one playing
// of a clip, named by a handle that goes stale when the voice ends; 0 is never a voice.
#include <cstdint>

namespace vigil {

class AudioClip;

using VoiceId = uint64_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool hasDevice() const = 0;
  // Starts `clip` from its beginning at `volume` 0..1; 0 when it cannot be played.
  virtual VoiceId Start(const AudioClip& clip, bool loop, float volume) = 0;
  virtual void Stop(VoiceId v) = 0;
  virtual void SetPaused(VoiceId v, bool paused) = 0;
  virtual void SetVolume(VoiceId v, float volume) = 0;
  // The voice is still sounding or paused: not finished and not stopped.
  virtual bool IsActive(VoiceId v) const = 0;
  // `dt` seconds of game time passed (the null backend's clock).
  virtual void Advance(float dt) = 0;
  // Application pause: everything stops sounding; voices paused on their own stay paused after.
  virtual void SetAllPaused(bool paused) = 0;
};

}  // namespace vigil
