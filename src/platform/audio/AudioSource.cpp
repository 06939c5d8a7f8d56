/*
 * Drives at most one backend voice per source and keeps a play state of its own beside it. Play
 * ends the old voice before it stores the handle of the new one, and changing the clip or
 * disabling the source also goes through Stop, which resets handle and state together. Nothing
 * calls back when a clip runs out, so the queries combine the stored state with the backend's
 * answer about the voice.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace vigil {

void AudioSource::Reflect(ClassBuilder& b) {
  b.Field("clip", &AudioSource::_clip)
      .Field("volume", &AudioSource::_volume)
      .Field("loop", &AudioSource::_loop)
      .Field("playOnAwake", &AudioSource::_playOnAwake)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause);
}

AudioSystem* AudioSource::System() const {
  Engine* e = gameObject().engine();
  return e ? &e->System<AudioSystem>() : nullptr;
}

// After a clip runs out by itself, _voice is still nonzero and _state still Playing; only the
// backend's answer shows that it ended.
bool AudioSource::Active() const {
  if (_voice == 0) return false;
  Engine* e = gameObject().engine();
  AudioSystem* s = e ? e->GetSystem<AudioSystem>() : nullptr;
  return s && s->backend().IsActive(_voice);
}

void AudioSource::Awake() {
  // The reflected field can be filled without passing through SetVolume, so the range is enforced
  // here: 1.7 becomes 1, and so does NaN.
  _volume = std::isfinite(_volume) ? std::clamp(_volume, 0.f, 1.f) : 1.f;
  // A clip set from code before Awake has already marked the source resolved and is kept;
  // otherwise the path in _clip is loaded now.
  if (!_resolved) SetClip(_clip);
}

void AudioSource::OnEnable() {
  if (AudioSystem* s = System()) s->Add(this);
  if (_playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
  Engine* e = gameObject().engine();
  if (AudioSystem* s = e ? e->GetSystem<AudioSystem>() : nullptr) s->Remove(this);
}

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::SetClip(const AssetPath& path) {
  _clip = path;
  if (path.empty()) return SetClip(std::shared_ptr<const AudioClip>());
  AudioSystem* s = System();
  SetClip(s ? s->LoadClip(path.path) : nullptr);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  // The voice plays the old clip, so it has to end before the assignment below, which may release
  // the last reference to it.
  Stop();
  _resolved = true;
  _clipData = std::move(clip);
}

void AudioSource::SetVolume(float v) {
  // NaN or infinity leaves the volume as it was.
  _volume = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : _volume;
  // Active() is true only when the engine and its system were found, so the result of System() is
  // used unchecked.
  if (Active()) System()->backend().SetVolume(_voice, _volume);
}

void AudioSource::Play() {
  Stop();
  if (!_clipData || !isActiveAndEnabled()) return;
  AudioSystem* s = System();
  if (!s) return;
  _voice = s->backend().Start(*_clipData, _loop, _volume);
  _state = _voice ? PlayState::Playing : PlayState::Stopped;
}

void AudioSource::Stop() {
  if (_voice != 0) {
    Engine* e = gameObject().engine();
    if (AudioSystem* s = e ? e->GetSystem<AudioSystem>() : nullptr) s->backend().Stop(_voice);
  }
  _voice = 0;
  _state = PlayState::Stopped;
}

void AudioSource::Pause() {
  if (_state != PlayState::Playing || !Active()) return;
  System()->backend().SetPaused(_voice, true);
  _state = PlayState::Paused;
}

void AudioSource::UnPause() {
  if (_state != PlayState::Paused || !Active()) return;
  System()->backend().SetPaused(_voice, false);
  _state = PlayState::Playing;
}

bool AudioSource::isPlaying() const { return _state == PlayState::Playing && Active(); }

}  // namespace vigil
