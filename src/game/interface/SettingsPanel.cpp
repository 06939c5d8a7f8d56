/*
 * Keeps three things in step for sound effects and for music: the sound hub's volume, a slider
 * with its switch, and the alpha of the group. InitInterface copies the hub's volumes into the
 * controls and only then subscribes the handlers. After that a touch goes to its handler, which
 * updates the on/off flag, the hub and the alpha. Unwire takes the subscriptions back when the
 * component is destroyed.
 */
#include "game/interface/SettingsPanel.h"

#include "game/audio/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"

namespace vigil {

namespace {
void SetAlpha(const Ref<CanvasGroup>& group, bool on, float offAlpha) {
  if (CanvasGroup* g = group.get()) g->alpha = on ? 1.f : offAlpha;
}
}  // namespace

void SettingsPanel::Reflect(ClassBuilder& b) {
  b.Field("SoundButton", &SettingsPanel::SoundButton)
      .Field("MusicButton", &SettingsPanel::MusicButton)
      .Field("SoundSlider", &SettingsPanel::SoundSlider)
      .Field("MusicSlider", &SettingsPanel::MusicSlider)
      .Field("SoundGroup", &SettingsPanel::SoundGroup)
      .Field("MusicGroup", &SettingsPanel::MusicGroup)
      .Field("OffAlpha", &SettingsPanel::OffAlpha, 0, 1)
      .Method("OnSound", &SettingsPanel::OnSound)
      .Method("OnMusic", &SettingsPanel::OnMusic)
      .Method("OnSoundSlider", &SettingsPanel::OnSoundSlider)
      .Method("OnMusicSlider", &SettingsPanel::OnMusicSlider);
}

void SettingsPanel::Start() { InitInterface(); }

void SettingsPanel::OnDestroy() { Unwire(); }

void SettingsPanel::InitInterface() {
  // Without a hub nothing is subscribed and _wired stays false, so a later call can still do the
  // work. Once wired, another call stops here and cannot subscribe the handlers twice.
  if (!SoundManager::Instance || _wired) return;
  const float sound = SoundManager::SoundVolume();
  const float music = SoundManager::MusicVolume();
  _isMusic = music != 0;
  _isSound = sound != 0;
  SetAlpha(SoundGroup, _isSound, OffAlpha);
  SetAlpha(MusicGroup, _isMusic, OffAlpha);
  if (Slider* s = SoundSlider.get()) s->SetValueWithoutNotify(sound);
  if (Slider* s = MusicSlider.get()) s->SetValueWithoutNotify(music);
  // A control that is set yields an empty string, which the loop skips, so each missing control
  // gets its own log line. Whatever is present is still wired below.
  for (const char* missing : {SoundButton ? "" : "SoundButton", MusicButton ? "" : "MusicButton",
                              SoundSlider ? "" : "SoundSlider", MusicSlider ? "" : "MusicSlider"}) {
    if (*missing)
      Log::Error("SettingsPanel on '" + gameObject().Path() + "': " + missing + " is not set");
  }
  if (Slider* s = SoundSlider.get())
    s->onValueChanged.Subscribe(this, &SettingsPanel::OnSoundSlider);
  if (Slider* s = MusicSlider.get())
    s->onValueChanged.Subscribe(this, &SettingsPanel::OnMusicSlider);
  if (Button* b = SoundButton.get()) b->onClick.Subscribe(this, &SettingsPanel::OnSound);
  if (Button* b = MusicButton.get()) b->onClick.Subscribe(this, &SettingsPanel::OnMusic);
  _wired = true;
}

void SettingsPanel::Unwire() {
  // Mirrors the subscriptions of InitInterface; a panel that never wired has none to take back.
  if (!_wired) return;
  if (Slider* s = SoundSlider.get())
    s->onValueChanged.Unsubscribe(this, &SettingsPanel::OnSoundSlider);
  if (Slider* s = MusicSlider.get())
    s->onValueChanged.Unsubscribe(this, &SettingsPanel::OnMusicSlider);
  if (Button* b = SoundButton.get()) b->onClick.Unsubscribe(this, &SettingsPanel::OnSound);
  if (Button* b = MusicButton.get()) b->onClick.Unsubscribe(this, &SettingsPanel::OnMusic);
  _wired = false;
}

void SettingsPanel::OnSoundSlider(float volume) {
  // Zero, negative and NaN values all fail this test and are stored as 0, so -0.2 turns the group
  // off and leaves no negative volume in the hub.
  _isSound = volume > 0;
  if (!_isSound) volume = 0;
  if (SoundManager* hub = SoundManager::Instance) hub->SetSoundVolume(volume);
  SetAlpha(SoundGroup, _isSound, OffAlpha);
}

void SettingsPanel::OnMusicSlider(float volume) {
  _isMusic = volume > 0;
  if (!_isMusic) volume = 0;
  if (SoundManager* hub = SoundManager::Instance) hub->SetMusicVolume(volume);
  SetAlpha(MusicGroup, _isMusic, OffAlpha);
}

void SettingsPanel::OnSound() {
  // The flip starts from the flag, which the slider also sets: after a drag to 0.3 a press gives
  // 0, and the next press gives 1.
  _isSound = !_isSound;
  const float volume = _isSound ? 1.f : 0.f;
  if (SoundManager* hub = SoundManager::Instance) hub->SetSoundVolume(volume);
  SetAlpha(SoundGroup, _isSound, OffAlpha);
  // Moving the slider raises OnSoundSlider with the same value, which sets it again.
  if (Slider* s = SoundSlider.get()) s->SetValue(volume);
}

void SettingsPanel::OnMusic() {
  _isMusic = !_isMusic;
  const float volume = _isMusic ? 1.f : 0.f;
  if (SoundManager* hub = SoundManager::Instance) hub->SetMusicVolume(volume);
  SetAlpha(MusicGroup, _isMusic, OffAlpha);
  // The flag is already flipped here, and OnMusicSlider derives the same state from the value: 1
  // is on, 0 is off.
  if (Slider* s = MusicSlider.get()) s->SetValue(volume);
}

}  // namespace vigil
