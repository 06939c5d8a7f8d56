#pragma once
// A test player who plays like a person new to the game: he looks at the screen (Screen), not
// at the game's state; he reacts after a human delay with a jitter of his own; he reads every
// new tip and dialog page before he acts on it; he taps at a person's pace and now and then
// misses the button; he walks by the minimap, pushing the on-screen joystick towards the icon
// he wants and correcting by where the hero's arrow on it points; in a fight he taps Attack and, if
// he is one who blocks, holds Block when he sees the opponent's punch coming.
//
// What he wants: in the street, to beat a thug; on the missions, to follow the marker and each
// tip. Panels are closed with their next/close/decline buttons, as a new player does.
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "play/PlayerInput.h"
#include "play/Screen.h"

namespace vigil::play {

enum class Goal { Idle, StreetFight, Missions };

struct PlayerStyle {
  uint64_t seed = 1;
  bool blocks = true;               // holds Block when the opponent's punch is seen coming
  double reaction = 0.25;           // seconds from seeing something to acting on it (mean)
  double reactionJitter = 0.08;     // spread of the reaction, seconds
  double readMin = 1, readMax = 3;  // seconds spent reading a new tip or page
  double tapsMin = 2, tapsMax = 4;  // taps a second when mashing a button
  double missChance = 0.08;         // a tap that lands beside the button
};

class ReactivePlayer {
 public:
  ReactivePlayer(PlayerInput& hands, PlayerStyle style, Goal goal);

  // One frame: `now` is real seconds since the start (it runs on while game time is stopped).
  void Step(const Screen& screen, double now);

  // What he did, for a report when a run goes wrong.
  const std::vector<std::string>& diary() const { return _diary; }

 private:
  struct Action {
    double at;
    enum Kind { Down, Move, Up, Press } kind;
    int finger;
    Vec2 pixel;
    Key key;
  };
  static constexpr int kStickFinger = 0, kTapFinger = 1, kBlockFinger = 2, kLookFinger = 3;

  double Reaction();
  double Uniform(double lo, double hi);
  void Note(double now, const std::string& what);
  void RunDue(double now);
  // A tap on the widget at the pace of a person, landing beside it now and then.
  void TapWidget(const Screen& s, const std::string& name, double at);
  void HoldBlock(const Screen& s, double from, double seconds);
  void Perceive(const Screen& s, double now);
  bool ClosePanels(const Screen& s, double now);
  void Fight(const Screen& s, double now);
  bool FollowLighters(const Screen& s, double now);
  bool AimHook(const Screen& s, double now);
  // A point of the screen where no widget is drawn (for a look drag).
  Vec2 FreeSpot(const Screen& s) const;
  void Walk(const Screen& s, double now);
  void Steer(const Screen& s, const Vec2& towards, double now);
  void LetGoOfStick(const Screen& s, double now);

  PlayerInput& _hands;
  PlayerStyle _style;
  Goal _goal;
  std::mt19937_64 _rng;
  std::deque<Action> _queue;
  std::vector<std::string> _diary;

  double _nextDecision = 0;  // not before: he is still reacting to what he saw
  double _readUntil = 0;     // still reading the newest text
  std::string _tip, _page;   // the texts he has read
  double _nextAttack = 0;
  double _blockUntil = -1;  // holding Block until then
  bool _sawPunch = false;   // the opponent's current punch was noticed already
  bool _sawBlockTip = false;
  bool _stickDown = false;
  Vec2 _stickCenter{0};
  float _stickAngle = 90;                      // degrees, counter-clockwise from the right
  std::deque<std::pair<double, Vec2>> _track;  // hero icon positions
  double _detourUntil = -1;
  float _detour = 0;
  float _lookSign = 1;
  float _lastAimError = -1;
  int _lookSteps = 0;
  bool _onMission =
      false;  // a mission's dialog has been seen  // look drags made without seeing anyone
};

}  // namespace vigil::play
