/*
 * Plays one music piece at a time on the shared audio source, choosing the clip by its number.
 * Clips are loaded in Awake, so both the start piece and later hub requests only look them up in
 * memory.
 */
#include "game/audio/MusicBaseScript.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace vigil {

void MusicBaseScript::Reflect(ClassBuilder& b) {
  MAudioSource::Reflect(b);
  b.Field("_musicClips", &MusicBaseScript::_musicClips)
      .Field("StartMusic", &MusicBaseScript::StartMusic);
}

void MusicBaseScript::Awake() {
  MAudioSource::Awake();
  // Read the pieces now, so a missing file is reported at load and not at the first play.
  _clips.clear();
  Engine* e = gameObject().engine();
  AudioSystem* audio = e ? &e->System<AudioSystem>() : nullptr;
  // An empty path or missing audio system still adds a null entry, which keeps each clip at the
  // index its music name uses.
  for (const AssetPath& p : _musicClips)
    _clips.push_back(audio && !p.empty() ? audio->LoadClip(p.path) : nullptr);
  // With two clips, 0 and 1 are accepted, -1 means no music, and 2 or -2 is logged. The start-up
  // goes on either way.
  if (StartMusic >= static_cast<int>(_clips.size()) || StartMusic < -1)
    Log::Error("MusicBaseScript on '" + gameObject().Path() + "': StartMusic " +
               std::to_string(StartMusic) + " has no clip in _musicClips; no music at start");
}

void MusicBaseScript::Start() {
  MAudioSource::Start();
  // Comes after the base Start so the first piece already plays at the stored volume.
  if (StartMusic >= 0) PlayMusicClip(static_cast<SoundManager::MusicName>(StartMusic));
}

void MusicBaseScript::InitVolume() {
  MAudioSource::InitVolume();
  if (soundManager.get()) SetVolume(SoundManager::MusicVolume());
}

void MusicBaseScript::Subscribe() {
  MAudioSource::Subscribe();
  SoundManager* hub = soundManager.get();
  if (!hub) return;
  // The cast makes the receiver match the base class's member function. SetVolume is virtual, so
  // an override would still be called. Unsubscribe has to pass the same pair to find this entry.
  hub->MusicVolumeChange.Subscribe(static_cast<MAudioSource*>(this), &MAudioSource::SetVolume);
  hub->PlayMusic.Subscribe(this, &MusicBaseScript::PlayMusicClip);
}

void MusicBaseScript::Unsubscribe() {
  MAudioSource::Unsubscribe();
  SoundManager* hub = soundManager.get();
  if (!hub) return;
  hub->MusicVolumeChange.Unsubscribe(static_cast<MAudioSource*>(this), &MAudioSource::SetVolume);
  hub->PlayMusic.Unsubscribe(this, &MusicBaseScript::PlayMusicClip);
}

void MusicBaseScript::PlayMusicClip(SoundManager::MusicName musicClipName) {
  const int i = static_cast<int>(musicClipName);
  AudioSource* s = audioSource.get();
  // The range test must precede the lookup; a bad number or unloaded clip leaves the current piece
  // playing.
  if (!s || i < 0 || i >= static_cast<int>(_clips.size()) || !_clips[static_cast<size_t>(i)])
    return;
  s->SetClip(_clips[static_cast<size_t>(i)]);
  s->Play();
}

}  // namespace vigil
