#pragma once
// The backend without a device: each voice is a position on the game clock. A voice that does
// not loop ends when its clip's length has passed; a paused one keeps its position.
#include <unordered_map>

#include "platform/audio/AudioBackend.h"

namespace vigil {

class NullAudioBackend final : public AudioBackend {
 public:
  bool hasDevice() const override { return false; }
  VoiceId Start(const AudioClip& clip, bool loop, float volume) override;
  void Stop(VoiceId v) override { _voices.erase(v); }
  void SetPaused(VoiceId v, bool paused) override;
  void SetVolume(VoiceId, float) override {}
  bool IsActive(VoiceId v) const override { return _voices.count(v) != 0; }
  void Advance(float dt) override;
  void SetAllPaused(bool paused) override { _allPaused = paused; }

  // Seconds into the voice's clip; -1 when it is not active.
  float Position(VoiceId v) const;

 private:
  struct Voice {
    float length;
    float position = 0;
    bool loop;
    bool paused = false;
  };
  std::unordered_map<VoiceId, Voice> _voices;
  VoiceId _next = 1;
  bool _allPaused = false;
};

}  // namespace vigil
