/*
 * Keeps the reasons for stopping game time as a bit set and derives the engine's time scale from
 * it. Set and ClearSceneReasons work out a new set and hand it to Change, which stores it, writes
 * the scale through Apply and tells the sound hub when the audio part flips. Reasons empties the
 * set first if the current engine is another one.
 */
#include "game/interface/TimeStops.h"

#include "game/audio/SoundManager.h"
#include "platform/core/Engine.h"

namespace vigil {

uint32_t TimeStops::_reasons = 0;
uint64_t TimeStops::_engine = 0;

namespace {
// The enum value is the bit's position: Dialog (2) gives 4. Values must stay distinct and below
// 32.
constexpr uint32_t Bit(TimeStops::Reason r) { return 1u << static_cast<int>(r); }
// The advert covers the screen whatever scene lies under it; every other reason is held by
// something of the scene (the background by the HUD, which answers the app's pause notice).
constexpr uint32_t kAppReasons = Bit(TimeStops::Reason::Advert);
constexpr uint32_t kAudioReasons = Bit(TimeStops::Reason::PausePanel) |
                                   Bit(TimeStops::Reason::Window) | Bit(TimeStops::Reason::Dialog);
}  // namespace

const char* TimeStops::Name(Reason reason) {
  switch (reason) {
    case Reason::PausePanel:
      return "PausePanel";
    case Reason::Window:
      return "Window";
    case Reason::Dialog:
      return "Dialog";
    case Reason::Advert:
      return "Advert";
    case Reason::EndPanel:
      return "EndPanel";
    case Reason::Background:
      return "Background";
  }
  return "?";
}

bool TimeStops::AudioHeld(uint32_t reasons) { return (reasons & kAudioReasons) != 0; }

uint32_t& TimeStops::Reasons() {
  const Engine* engine = Engine::TryCurrent();
  const uint64_t id = engine ? engine->id() : 0;
  if (id != _engine) {
    _engine = id;
    _reasons = 0;
  }
  return _reasons;
}

void TimeStops::Set(Reason reason, bool stopped) {
  const uint32_t now = Reasons();
  Change(stopped ? (now | Bit(reason)) : (now & ~Bit(reason)));
}

void TimeStops::Change(uint32_t reasons) {
  const uint32_t before = Reasons();
  _reasons = reasons;
  Apply();
  // Only a step between no audio reason and some is announced: a Window over the PausePanel takes
  // the set from 1 to 3, held both times, so no second AudioPause goes out.
  if (AudioHeld(before) == AudioHeld(_reasons)) return;
  SoundManager* hub = SoundManager::Instance;
  if (!hub) return;
  SoundManager::MethodContainer& notice = AudioHeld(_reasons) ? hub->AudioPause : hub->AudioResume;
  if (!notice.empty()) notice.Raise();
}

bool TimeStops::Has(Reason reason) { return (Reasons() & Bit(reason)) != 0; }

bool TimeStops::Stopped() { return Reasons() != 0; }

void TimeStops::ClearSceneReasons() { Change(Reasons() & kAppReasons); }

void TimeStops::Apply() {
  if (Engine* engine = Engine::TryCurrent()) engine->SetTimeScale(Reasons() != 0 ? 0.f : 1.f);
}

std::string TimeStops::Describe() {
  std::string out;
  // A reason at or above ReasonCount would stop time without being listed here.
  for (int i = 0; i < ReasonCount; ++i) {
    if (!Has(static_cast<Reason>(i))) continue;
    if (!out.empty()) out += ' ';
    out += Name(static_cast<Reason>(i));
  }
  return out;
}

}  // namespace vigil
