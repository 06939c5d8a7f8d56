/*
 * Keeps a table of voices that only game time moves: Start adds an entry, Advance ages it and
 * erases a finished one-shot, after which its handle finds nothing.
 */
#include "platform/audio/NullAudioBackend.h"

#include <cmath>

#include "platform/audio/AudioClip.h"

namespace vigil {

VoiceId NullAudioBackend::Start(const AudioClip& clip, bool loop, float) {
  VoiceId v = _next++;
  _voices.emplace(v, Voice{clip.length(), 0, loop});
  return v;
}

void NullAudioBackend::SetPaused(VoiceId v, bool paused) {
  if (auto it = _voices.find(v); it != _voices.end()) it->second.paused = paused;
}

void NullAudioBackend::Advance(float dt) {
  if (_allPaused || dt <= 0) return;
  for (auto it = _voices.begin(); it != _voices.end();) {
    Voice& voice = it->second;
    if (!voice.paused) voice.position += dt;
    if (voice.loop) {
      // The wrap keeps the overshoot: a 2 s loop at 1.9 advanced by 0.3 goes on at 0.2. A zero
      // length would make fmod return NaN.
      if (voice.length > 0) voice.position = std::fmod(voice.position, voice.length);
    } else if (voice.position >= voice.length) {
      it = _voices.erase(it);
      continue;
    }
    ++it;
  }
}

float NullAudioBackend::Position(VoiceId v) const {
  auto it = _voices.find(v);
  return it == _voices.end() ? -1.f : it->second.position;
}

}  // namespace vigil
