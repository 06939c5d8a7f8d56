#include "platform/audio/MixerAudioBackend.h"

#include <SDL_mixer.h>

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace vigil {

namespace {
// Every voice mixes 6 dB down: the mixer adds voices and saturates at full scale, and the music
// (peaks at -3 dBFS) under an effect (peaks at -1 dBFS) would otherwise clip. Half amplitude
// keeps that pair at 0.8 of full scale; volumes keep their ratios (0.5 is still 6 dB below 1).
constexpr float kMixGain = 0.5f;
int MixVolume(float v) {
  return static_cast<int>(std::clamp(v, 0.f, 1.f) * kMixGain * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

MixerAudioBackend::MixerAudioBackend(int channels) {
  int n = Mix_AllocateChannels(channels);
  _channels.resize(static_cast<size_t>(std::max(n, 0)));
}

MixerAudioBackend::~MixerAudioBackend() { Mix_HaltChannel(-1); }

int MixerAudioBackend::ChannelOf(VoiceId v) const {
  int ch = static_cast<int>(v & 0xffff);
  uint32_t gen = static_cast<uint32_t>(v >> 16);
  if (v == 0 || ch >= static_cast<int>(_channels.size()) ||
      _channels[static_cast<size_t>(ch)].generation != gen)
    return -1;
  return ch;
}

VoiceId MixerAudioBackend::Start(const AudioClip& clip, bool loop, float volume) {
  if (!clip.chunk()) return 0;
  int ch = Mix_PlayChannel(-1, clip.chunk(), loop ? -1 : 0);
  if (ch < 0 || ch >= static_cast<int>(_channels.size())) {
    if (!_warnedFull) Log::Warning(std::string("audio: no free channel for '") + clip.name() + "'");
    _warnedFull = true;
    return 0;
  }
  Mix_Volume(ch, MixVolume(volume));
  Channel& c = _channels[static_cast<size_t>(ch)];
  if (++c.generation == 0) c.generation = 1;
  c.paused = false;
  if (_allPaused) Mix_Pause(ch);
  return (static_cast<VoiceId>(c.generation) << 16) | static_cast<VoiceId>(ch);
}

void MixerAudioBackend::Stop(VoiceId v) {
  int ch = ChannelOf(v);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  _channels[static_cast<size_t>(ch)].generation += 1;  // the handle is spent
}

void MixerAudioBackend::SetPaused(VoiceId v, bool paused) {
  int ch = ChannelOf(v);
  if (ch < 0) return;
  _channels[static_cast<size_t>(ch)].paused = paused;
  if (paused) {
    Mix_Pause(ch);
  } else if (!_allPaused) {
    Mix_Resume(ch);
  }
}

void MixerAudioBackend::SetVolume(VoiceId v, float volume) {
  int ch = ChannelOf(v);
  if (ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

bool MixerAudioBackend::IsActive(VoiceId v) const {
  int ch = ChannelOf(v);
  // Mix_Playing counts a paused channel as playing, which is what "active" means here.
  return ch >= 0 && Mix_Playing(ch) != 0;
}

void MixerAudioBackend::SetAllPaused(bool paused) {
  _allPaused = paused;
  for (size_t i = 0; i < _channels.size(); ++i) {
    int ch = static_cast<int>(i);
    if (paused) {
      Mix_Pause(ch);
    } else if (!_channels[i].paused) {
      Mix_Resume(ch);
    }
  }
}

}  // namespace vigil
