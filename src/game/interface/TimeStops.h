#pragma once
// The one owner of the game's time scale. Whatever stops game time names its reason here (the
// pause panel, a text window, a mission dialog, an advert over the screen, an end panel, the app
// in the background) and takes it back when it is done; the scale is derived from the set: 0
// while any reason holds, else 1. So a window closed over the pause panel leaves time stopped
// for the panel, and a reason taken back twice changes nothing.
//
// The sound is held with time for the reasons a player sees as a pause (the pause panel, a
// window, a dialog): the sound hub's AudioPause goes out when the first of them is set and
// AudioResume when the last is taken back (only when a hub exists and something listens).
//
// The reasons live for the app run (for one engine: a new engine starts with none). Those that
// belong to a scene (all but the advert) go at each scene start (the HUD's and the menu's start
// steps) and with the HUD; the advert's goes with the advertising manager.
#include <cstdint>
#include <string>

namespace vigil {

class TimeStops {
 public:
  enum class Reason : int {
    PausePanel = 0,
    Window = 1,
    Dialog = 2,
    Advert = 3,
    EndPanel = 4,
    Background = 5
  };
  static constexpr int ReasonCount = 6;
  static const char* Name(Reason reason);  // "PausePanel", "Window", ...

  // Adds or takes back `reason`, then sets the scale from the set.
  static void Set(Reason reason, bool stopped);
  static bool Has(Reason reason);
  // Any reason holds: game time is stopped.
  static bool Stopped();
  // A scene starts or its HUD goes: the scene's own reasons go (the advert stays), time runs
  // unless it still holds, and sound held for a pause is let go (sources kept across the load
  // resume).
  static void ClearSceneReasons();
  // Writes the derived scale again (a scene load sets the engine's scale back to 1).
  static void Apply();
  // The reasons holding now, by name, separated by blanks ("" when time runs): the state dump.
  static std::string Describe();

 private:
  static bool AudioHeld(uint32_t reasons);
  static void Change(uint32_t reasons);
  static uint32_t& Reasons();  // this engine's set
  static uint32_t _reasons;
  static uint64_t _engine;  // the id of the engine the set belongs to
};

}  // namespace vigil
