#pragma once
// The SDL_mixer backend: one mixer channel per voice. A voice handle carries its channel and a
// generation, so a handle whose channel was reused by a later sound is stale, never another's.
// Created by AudioSystem once the device is open; main thread only.
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace vigil {

class MixerAudioBackend final : public AudioBackend {
 public:
  explicit MixerAudioBackend(int channels);
  ~MixerAudioBackend() override;

  bool hasDevice() const override { return true; }
  VoiceId Start(const AudioClip& clip, bool loop, float volume) override;
  void Stop(VoiceId v) override;
  void SetPaused(VoiceId v, bool paused) override;
  void SetVolume(VoiceId v, float volume) override;
  bool IsActive(VoiceId v) const override;
  void Advance(float) override {}
  void SetAllPaused(bool paused) override;

 private:
  struct Channel {
    uint32_t generation = 0;
    bool paused = false;  // paused by its source
  };
  int ChannelOf(VoiceId v) const;  // -1 when stale

  std::vector<Channel> _channels;
  bool _allPaused = false;
  bool _warnedFull = false;
};

}  // namespace vigil
