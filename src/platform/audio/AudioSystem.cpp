/*
 * Owns the audio backend, the clip cache and the list of enabled sources. The constructor picks
 * the mixer or the null backend once, and LoadClip follows that choice when it asks for converted
 * samples or only a length. Sources join and leave the list through Add and Remove; AfterUpdate
 * moves the backend's clock on and drops entries whose source is gone, while the queries skip such
 * entries themselves.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Log.h"

namespace vigil {

AudioSystem::AudioSystem(bool openDevice, int channels) {
  if (openDevice) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Error(std::string("audio: cannot start SDL audio (") + SDL_GetError() +
                 "); playing silently");
    } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      Log::Error(std::string("audio: cannot open the device (") + Mix_GetError() +
                 "); playing silently");
      // Balances the successful init above at once, because _deviceOpen stays false and the
      // destructor will then leave SDL audio alone.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
      _deviceOpen = true;
      _backend = std::make_unique<MixerAudioBackend>(std::max(1, channels));
    }
  }
  // Reached both when no device was wanted and when opening one failed, so the other methods can
  // use _backend without a null check.
  if (!_backend) _backend = std::make_unique<NullAudioBackend>();
}

AudioSystem::~AudioSystem() {
  // Sounds halt before their chunks go, and chunks go before the device closes.
  _backend.reset();
  _clips.clear();
  if (_deviceOpen) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void AudioSystem::AfterUpdate(float dt) {
  _backend->Advance(dt);
  std::erase_if(_sources, [](const Ref<AudioSource>& r) { return !r.get(); });
}

void AudioSystem::ApplicationPause(bool paused) {
  _paused = paused;
  _backend->SetAllPaused(paused);
}

std::shared_ptr<const AudioClip> AudioSystem::LoadClip(const std::string& path) {
  // A hit may be null, meaning the path failed before; the file is not tried again, even if it has
  // appeared since.
  if (auto it = _clips.find(path); it != _clips.end()) return it->second;
  std::string err;
  std::shared_ptr<const AudioClip> clip;
  Engine* e = Engine::TryCurrent();
  if (!e) {
    err = "no engine";
  } else if (e->assets().root().empty()) {
    err = "no assets folder";
  } else if (e->assets().Check(path, err)) {
    clip = AudioClip::Load(e->assets().FullPath(path), path, _deviceOpen, err);
  }
  if (!clip) Log::Error("audio clip assets/" + path + ": " + err);
  _clips[path] = clip;  // a bad file is reported once
  return clip;
}

std::vector<std::string> AudioSystem::PlayingObjectNames() const {
  std::vector<std::string> names;
  for (const auto& r : _sources) {
    if (const AudioSource* s = r.get(); s && s->isPlaying())
      names.push_back(s->gameObject().name());
  }
  std::sort(names.begin(), names.end());
  // std::unique removes only neighbouring duplicates, hence the sort before it: playing sources on
  // "Bird", "Ann" and "Bird" give "Ann", "Bird".
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::map<std::string, float> AudioSystem::PlayingVolumes() const {
  std::map<std::string, float> out;
  for (const auto& r : _sources) {
    const AudioSource* s = r.get();
    if (!s || !s->isPlaying()) continue;
    auto [it, added] = out.emplace(s->gameObject().name(), s->volume());
    // Sources whose objects share a name give one entry with the loudest volume: 0.3 and 0.8 give
    // 0.8.
    if (!added) it->second = std::max(it->second, s->volume());
  }
  return out;
}

void AudioSystem::Add(AudioSource* s) {
  if (s->_systemSlot >= 0) return;
  // Only the sign matters: the slot marks membership and is no index into _sources, so erasing
  // entries needs no renumbering.
  s->_systemSlot = 1;
  _sources.emplace_back(s);
}

void AudioSystem::Remove(AudioSource* s) {
  if (s->_systemSlot < 0) return;
  s->_systemSlot = -1;
  std::erase_if(_sources, [s](const Ref<AudioSource>& r) { return r.get() == s; });
}

}  // namespace vigil
