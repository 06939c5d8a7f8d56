#pragma once
// The music of a scene: on the hub's PlayMusic event it puts the named piece's clip on its
// audio source and plays it from the start (a piece already playing restarts), and it follows
// the stored music volume. The audio source's own settings (loop) apply to every piece.
//
// Scene fields: "_musicClips" (asset paths of WAVs, indexed by SoundManager::MusicName:
// MainMenu = 0, Game = 1), "StartMusic" (the MusicName number this source plays at its start,
// after reading the stored volume, so the scene's music runs whoever else raises PlayMusic and
// in whatever order the starts run; -1: none). A name without a clip is ignored.
#include <memory>
#include <vector>

#include "game/audio/MAudioSource.h"
#include "platform/core/Reflect.h"

namespace vigil {

class AudioClip;

class MusicBaseScript : public MAudioSource {
 public:
  void Awake() override;
  void Start() override;
  void InitVolume() override;
  void Subscribe() override;
  void Unsubscribe() override;
  virtual void PlayMusicClip(SoundManager::MusicName musicClipName);

  static void Reflect(ClassBuilder& b);

 private:
  std::vector<AssetPath> _musicClips;
  int StartMusic = -1;
  std::vector<std::shared_ptr<const AudioClip>> _clips;  // loaded at Awake; null when unreadable
};

}  // namespace vigil
