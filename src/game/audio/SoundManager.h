#pragma once
// The game's sound event hub. It plays nothing itself: game code names a sound effect or a
// music piece and the hub raises an event that every sound source receives; each source
// decides by the name whether it is meant. The hub also owns the two stored volumes (0..1, 0 is
// off) and pauses and resumes all sources together.
//
// One hub for the whole run (SceneSingleton::ClaimForRun): the first one to wake becomes Instance
// and survives scene loads; a hub woken with a later scene (a reloaded scene's copy) destroys its
// own object at the end of that frame.
// Callers test that Instance exists and skip the sound otherwise.
//
// Subscribing: a source appends itself with `SoundManager::Instance->Play.Subscribe(this,
// &MySource::OnPlay)` and leaves with the matching Unsubscribe (the last equal entry goes;
// an absent one is ignored). Raises call subscribers in order, before returning, over a snapshot
// of the list. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/SceneSingleton.h"

namespace vigil {

class ClassBuilder;

class SoundManager : public Component, public SceneSingleton<SoundManager> {
 public:
  // Sound effects. Scene data stores the numbers.
  enum class SoundName : int {
    Click = 0,
    EntityDie = 1,
    Punch1 = 2,
    Punch2 = 3,
    Punch3 = 4,
    EnemyDamaged1 = 5,
    EnemyDamaged2 = 6,
    EnemyDamaged3 = 7,
    Rope = 8,
    Wings = 9,
    PlayerHit = 10,
    None = 11,  // never raised by the game
    Aid = 12,
    HiddenObject = 13,
    LevelUp = 14,
    Cash = 15,
    ArmorBonus = 16,
  };
  // Music pieces; the value is also the clip's index in a music source's clip list.
  enum class MusicName : int { MainMenu = 0, Game = 1 };

  // The events' callback lists: a volume (0..1), nothing, a sound effect, a music piece.
  using VolumeMethodContainer = Event<float>;
  using MethodContainer = Event<>;
  using PlayContainer = Event<SoundName>;
  using PlayMusicContainer = Event<MusicName>;


  VolumeMethodContainer SoundVolumeChange;  // the sound-effect volume changed
  VolumeMethodContainer MusicVolumeChange;  // the music volume changed
  MethodContainer AudioPause;               // pause every source
  MethodContainer AudioResume;              // resume every source
  PlayContainer Play;                       // play a sound effect
  PlayContainer Stop;                       // stop a sound effect
  PlayMusicContainer PlayMusic;             // start a music piece

  // Stored volumes ("SoundVolume", "MusicVolume"); 1 when never stored or no store is open.
  static float SoundVolume();
  static float MusicVolume();

  void PlaySound(SoundName sName) { Play.Raise(sName); }
  void StopSound(SoundName sName) { Stop.Raise(sName); }
  void SwitchMusic(MusicName mName) { PlayMusic.Raise(mName); }
  void PasueAllAudio() { AudioPause.Raise(); }
  void ResumePauseAudio() { AudioResume.Raise(); }
  // Stores `volume` and announces it, only while at least one source of that kind listens:
  // with none subscribed nothing is stored or raised. `volume` as the settings give it, 0..1.
  void SetSoundVolume(float volume);
  void SetMusicVolume(float volume);
  // Plays the music at `volume` for now without storing it (the armor fanfare lowers it): the
  // player's stored setting changes only through SetMusicVolume. Announced to the music sources
  // that listen; MusicVolume() still reads the stored setting, to give back with this.
  void SetMusicLevel(float volume) { MusicVolumeChange.Raise(volume); }

  void Awake() override;
  void OnDestroy() override;

  static void Reflect(ClassBuilder& b);

 private:
  static void StoreSoundVolume(float volume);
  static void StoreMusicVolume(float volume);
};

}  // namespace vigil
