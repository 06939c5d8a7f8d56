#include "game/audio/SoundManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/prefs/Prefs.h"

namespace vigil {

namespace {
constexpr const char* kSoundVolumeKey = "SoundVolume";
constexpr const char* kMusicVolumeKey = "MusicVolume";
constexpr float kDefaultVolume = 1;
}  // namespace

void SoundManager::Reflect(ClassBuilder& b) {
  // Scene-bound settings controls call these by name.
  b.Method("SetSoundVolume", &SoundManager::SetSoundVolume)
      .Method("SetMusicVolume", &SoundManager::SetMusicVolume)
      .Method("PasueAllAudio", &SoundManager::PasueAllAudio)
      .Method("ResumePauseAudio", &SoundManager::ResumePauseAudio);
}

void SoundManager::Awake() { ClaimForRun(this); }

void SoundManager::OnDestroy() {
  Release(this);
}

// Sources read these at their start; a scene loaded with no store open (engine tests that load
// the shipped scenes bare) plays at full volume instead of stopping at the store's assert.
float SoundManager::SoundVolume() {
  return Prefs::HasStore() ? Prefs::GetFloat(kSoundVolumeKey, kDefaultVolume) : kDefaultVolume;
}
float SoundManager::MusicVolume() {
  return Prefs::HasStore() ? Prefs::GetFloat(kMusicVolumeKey, kDefaultVolume) : kDefaultVolume;
}

void SoundManager::StoreSoundVolume(float volume) {
  Prefs::SetFloat(kSoundVolumeKey, volume);
  Prefs::Save();
}

void SoundManager::StoreMusicVolume(float volume) {
  Prefs::SetFloat(kMusicVolumeKey, volume);
  Prefs::Save();
}

void SoundManager::SetSoundVolume(float volume) {
  if (SoundVolumeChange.empty()) return;
  StoreSoundVolume(volume);
  SoundVolumeChange.Raise(volume);
}

void SoundManager::SetMusicVolume(float volume) {
  if (MusicVolumeChange.empty()) return;
  StoreMusicVolume(volume);
  MusicVolumeChange.Raise(volume);
}

}  // namespace vigil
