/*
 * Turns a WAV file into a clip that either owns a mixer chunk or carries only a length. Both paths
 * divide a byte count by bytes per second: the mixer path uses the converted chunk and the
 * device's format, the other the file's own data and format.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace vigil {

// A NaN, infinite or negative length is stored as 0.
AudioClip::AudioClip(std::string name, float seconds, Mix_Chunk* chunk)
    : _name(std::move(name)),
      _length(std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f),
      _chunk(chunk) {}

AudioClip::~AudioClip() {
  if (_chunk) Mix_FreeChunk(_chunk);
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& fullPath,
                                                 const std::string& name, bool forMixer,
                                                 std::string& err) {
  if (forMixer) {
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec returns 0 while no device is open; no clip owns the chunk yet, so this path
    // frees it itself.
    if (!chunk || !Mix_QuerySpec(&freq, &format, &channels)) {
      err = std::string("cannot read the WAV (") + SDL_GetError() + ")";
      if (chunk) Mix_FreeChunk(chunk);
      return nullptr;
    }
    // At 44100 Hz, 2 channels and 16 bits this is 44100 * 2 * 2 = 176400, so a chunk of 352800
    // bytes lasts 2 seconds.
    const double bytesPerSecond = double(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    return std::make_shared<AudioClip>(name, static_cast<float>(chunk->alen / bytesPerSecond),
                                       chunk);
  }
  // No device: read the file only for its length (and to report a bad file the same way).
  SDL_AudioSpec wav;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(fullPath.c_str(), &wav, &buf, &len)) {
    err = std::string("cannot read the WAV (") + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_FreeWAV(buf);
  const double bytesPerSecond =
      double(wav.freq) * wav.channels * (SDL_AUDIO_BITSIZE(wav.format) / 8);
  if (bytesPerSecond <= 0) {
    err = "the WAV has no sample rate";
    return nullptr;
  }
  return std::make_shared<AudioClip>(name, static_cast<float>(len / bytesPerSecond));
}

}  // namespace vigil
