#pragma once
// Audio for one engine: opens the SDL_mixer device (or runs the null backend when asked not to,
// e.g. --headless, or when no device opens), loads and caches WAV clips, advances the null
// backend on game time after each Update, pauses every sound on the application pause notice,
// and lists the objects whose sources play (for the state dump).
//
// One of the engine's fixed set (platform/Systems.h; SystemSettings::audioDevice says whether
// it opens the device). Main thread only.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"

namespace vigil {

class AudioClip;
class AudioSource;

class AudioSystem final : public EngineSystem {
 public:
  AudioSystem() : AudioSystem(false) {}
  // `openDevice` false: the null backend. `channels`: sounds that can play at once [Limit: > 0].
  explicit AudioSystem(bool openDevice, int channels = 32);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  void AfterUpdate(float dt) override;
  void ApplicationPause(bool paused) override;

  bool hasDevice() const { return _backend->hasDevice(); }
  bool paused() const { return _paused; }
  AudioBackend& backend() { return *_backend; }

  // The clip at an assets-relative path, read once; nullptr (logged once) when unreadable.
  std::shared_ptr<const AudioClip> LoadClip(const std::string& path);

  // Names of the objects with a source that is playing, sorted, each once.
  std::vector<std::string> PlayingObjectNames() const;
  // The same objects with the volume (0..1) of their playing source; an object with several
  // playing sources shows the loudest. For the dump's `audio.playing`.
  std::map<std::string, float> PlayingVolumes() const;

  // Used by AudioSource::OnEnable/OnDisable.
  void Add(AudioSource* s);
  void Remove(AudioSource* s);

 private:
  std::unique_ptr<AudioBackend> _backend;
  bool _deviceOpen = false;
  bool _paused = false;
  std::vector<Ref<AudioSource>> _sources;
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> _clips;
};

}  // namespace vigil
