#pragma once
// The settings panel: an on/off switch and a volume slider (0..1) for the sound effects and for
// the music, driving the sound hub's stored volumes, so they hold across runs. A group whose
// volume is 0 is off and shows dimmed (alpha 0.5).
//   Slider moved to v: v > 0 turns its group on at v; v <= 0 turns it off at 0.
//   Switch pressed: on -> off (volume 0); off -> on at full volume 1 (not the volume before).
// Without a sound hub the controls stay unwired and do nothing.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class Button;
class CanvasGroup;
class ClassBuilder;
class Slider;

class SettingsPanel : public Component {
 public:
  // Wires the controls once, at the panel's first start: InitInterface().
  void Start() override;
  void OnDestroy() override;
  // Reads both volumes from the hub, sets the switches' state, the groups' alpha and the
  // sliders (before subscribing, so setting them changes no volume), then subscribes the four
  // handlers below to the sliders' value changes and the switches' clicks.
  void InitInterface();
  void OnSoundSlider(float volume);
  void OnMusicSlider(float volume);
  void OnSound();
  void OnMusic();

  bool isSound() const { return _isSound; }
  bool isMusic() const { return _isMusic; }

  static void Reflect(ClassBuilder& b);

  // Scene data.
  Ref<Button> SoundButton;
  Ref<Button> MusicButton;
  Ref<Slider> SoundSlider;
  Ref<Slider> MusicSlider;
  Ref<CanvasGroup> SoundGroup;
  Ref<CanvasGroup> MusicGroup;

  float OffAlpha = 0.5f;

 private:
  void Unwire();
  bool _isSound = true;  // runtime: sound volume above 0
  bool _isMusic = true;  // runtime: music volume above 0
  bool _wired = false;
};

}  // namespace vigil
