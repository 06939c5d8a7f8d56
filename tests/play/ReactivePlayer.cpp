#include "play/ReactivePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vigil::play {

namespace {

// Buttons that move a window, dialog or offer on, in the order a new player picks them: the
// next page or the close, and "no thanks" to a video.
const char* const kMoveOn[] = {"DialogNextButton", "WindowCloseButton", "CloseButton",
                               "RewardDeclineButton", "ResultCloseButton"};

// A highlighted control and the button it sits round.
struct Lit {
  const char* lighter;
  const char* button;
};
const Lit kLit[] = {{"FightLighter", "FightButton"},
                    {"AttackLighter", "AttackButton"},
                    {"BlockLighter", "BlockButton"},
                    {"AimLighter", "AimButton"},
                    {"HookLighter", "HookButton"}};

float Wrap(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

float AngleOf(const Vec2& v) { return std::atan2(v.y, v.x) * 57.29578f; }

}  // namespace

ReactivePlayer::ReactivePlayer(PlayerInput& hands, PlayerStyle style, Goal goal)
    : _hands(hands), _style(style), _goal(goal), _rng(style.seed * 0x9E3779B97F4A7C15ull + 7) {}

double ReactivePlayer::Uniform(double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(_rng);
}

double ReactivePlayer::Reaction() {
  return std::max(0.12, _style.reaction + Uniform(-_style.reactionJitter, _style.reactionJitter));
}

void ReactivePlayer::Note(double now, const std::string& what) {
  char t[32];
  std::snprintf(t, sizeof t, "%7.2f ", now);
  _diary.push_back(t + what);
  if (_diary.size() > 4000) _diary.erase(_diary.begin(), _diary.begin() + 1000);
}

void ReactivePlayer::RunDue(double now) {
  while (!_queue.empty() && _queue.front().at <= now) {
    const Action a = _queue.front();
    _queue.pop_front();
    switch (a.kind) {
      case Action::Down:
        _hands.Down(a.finger, a.pixel);
        break;
      case Action::Move:
        _hands.Move(a.finger, a.pixel);
        break;
      case Action::Up:
        _hands.Up(a.finger, a.pixel);
        break;
      case Action::Press:
        _hands.Tap(a.key);
        break;
    }
  }
}

void ReactivePlayer::TapWidget(const Screen& s, const std::string& name, double at) {
  auto it = s.widgets.find(name);
  if (it == s.widgets.end()) return;
  const Widget& w = it->second;
  Vec2 p = w.center + Vec2(Uniform(-0.3, 0.3) * w.size.x, Uniform(-0.3, 0.3) * w.size.y);
  if (Uniform(0, 1) < _style.missChance) {
    // The thumb lands beside it.
    const float side = Uniform(0, 1) < 0.5 ? -1.f : 1.f;
    p = w.center + Vec2(side * (0.5f * w.size.x + Uniform(4, 30)), Uniform(-0.5, 0.5) * w.size.y);
    Note(at, "misses " + name);
  } else {
    Note(at, "taps " + name);
  }
  const double held = Uniform(0.06, 0.12);
  _queue.push_back({at, Action::Down, kTapFinger, p, Key::Count});
  _queue.push_back({at + held, Action::Up, kTapFinger, p, Key::Count});
  std::stable_sort(_queue.begin(), _queue.end(),
                   [](const Action& a, const Action& b) { return a.at < b.at; });
}

void ReactivePlayer::HoldBlock(const Screen& s, double from, double seconds) {
  auto it = s.widgets.find("BlockButton");
  if (it == s.widgets.end()) return;
  const Vec2 p = it->second.center + Vec2(Uniform(-0.2, 0.2) * it->second.size.x,
                                          Uniform(-0.2, 0.2) * it->second.size.y);
  _queue.push_back({from, Action::Down, kBlockFinger, p, Key::Count});
  _queue.push_back({from + seconds, Action::Up, kBlockFinger, p, Key::Count});
  std::stable_sort(_queue.begin(), _queue.end(),
                   [](const Action& a, const Action& b) { return a.at < b.at; });
  _blockUntil = from + seconds;
  Note(from, "holds Block");
}

void ReactivePlayer::Step(const Screen& s, double now) {
  RunDue(now);
  Perceive(s, now);
  if (now < _nextDecision || now < _readUntil) return;
  if (ClosePanels(s, now) || _goal == Goal::Idle) return;
  if (s.CanTap("AttackButton") || s.Shows("EnemyHealthBar")) {
    LetGoOfStick(s, now);
    Fight(s, now);
    return;
  }
  _sawBlockTip = false;
  if (FollowLighters(s, now)) return;
  Walk(s, now);
}

void ReactivePlayer::Perceive(const Screen& s, double now) {
  // A new tip or page is read before anything else is done about it.
  std::string tip = s.Text("TipText");
  if (!tip.empty() && tip != _tip) {
    _readUntil = std::max(_readUntil, now + Reaction() + Uniform(_style.readMin, _style.readMax));
    Note(now, "reads the tip \"" + tip.substr(0, 40) + "\"");
  }
  _tip = tip;
  std::string page =
      s.Text("DialogText") + s.Text("WindowText") + s.Text("OfferExp") + s.Text("ResultExp");
  if (!page.empty() && page != _page) {
    _readUntil = std::max(_readUntil, now + Reaction() + Uniform(_style.readMin, _style.readMax));
    Note(now, "reads a page");
  }
  _page = page;
  if (!s.Text("DialogText").empty()) _onMission = true;
  // The opponent drawing back for a punch.
  bool punch = false;
  for (const Person& p : s.people) {
    if (!p.down && p.depth < 6) {
      punch = p.punching;
      break;
    }
  }
  if (punch && !_sawPunch && _style.blocks && now >= _blockUntil && s.Shows("BlockButton")) {
    // A reflex, not a decision: the thumb goes to Block after the reaction time.
    HoldBlock(s, now + Reaction(), Uniform(0.6, 0.9));
  }
  _sawPunch = punch;
}

bool ReactivePlayer::ClosePanels(const Screen& s, double now) {
  for (const char* name : kMoveOn) {
    if (!s.CanTap(name)) continue;
    LetGoOfStick(s, now);
    TapWidget(s, name, now);
    _nextDecision = now + Reaction() + 0.3;
    return true;
  }
  return false;
}

void ReactivePlayer::Fight(const Screen& s, double now) {
  if (now < _blockUntil) return;
  if (s.Shows("BlockLighter") && !_sawBlockTip) {
    // The tip says to block: he does, once, as a new player tries a control he was shown.
    _sawBlockTip = true;
    HoldBlock(s, now, Uniform(0.7, 1.0));
    _nextDecision = _blockUntil + Reaction();
    return;
  }
  if (now < _nextAttack || !s.CanTap("AttackButton")) return;
  TapWidget(s, "AttackButton", now);
  _nextAttack = now + 1.0 / Uniform(_style.tapsMin, _style.tapsMax);
}

bool ReactivePlayer::FollowLighters(const Screen& s, double now) {
  for (const Lit& l : kLit) {
    if (!s.Shows(l.lighter)) continue;
    if (std::string(l.button) == "HookButton") return AimHook(s, now);
    if (!s.Shows(l.button)) continue;
    LetGoOfStick(s, now);
    TapWidget(s, l.button, now);
    _nextDecision = now + Reaction() + 0.4;
    return true;
  }
  // Aiming though nothing asks for it (a tap that went astray): the aim button again, to get
  // his controls back.
  if (s.Shows("Crosshair") && s.CanTap("AimButton")) {
    LetGoOfStick(s, now);
    TapWidget(s, "AimButton", now);
    _nextDecision = now + Reaction() + 0.4;
    return true;
  }
  // The fight button glows while a thug is after the hero: he takes the fight.
  if (s.Shows("Glow") && s.CanTap("FightButton")) {
    LetGoOfStick(s, now);
    TapWidget(s, "FightButton", now);
    _nextDecision = now + Reaction() + 0.4;
    return true;
  }
  return false;
}

bool ReactivePlayer::AimHook(const Screen& s, double now) {
  LetGoOfStick(s, now);
  if (!s.Shows("HookButton") && s.CanTap("AimButton")) {
    TapWidget(s, "AimButton", now);
    _nextDecision = now + Reaction() + 0.3;
    return true;
  }
  // The bandit, as seen on the screen, brought under the crosshair by dragging the view.
  const Vec2 cross = s.Shows("Crosshair") ? s.widgets.at("Crosshair").center
                                          : Vec2(s.width * 0.5f, s.height * 0.5f);
  const Person* target = nullptr;
  for (const Person& p : s.people) {
    if (!p.down && p.hostile) {
      target = &p;
      break;
    }
  }
  const Vec2 from = FreeSpot(s);
  if (!target) {
    // Nobody in view: look round to the right, and after a turn without him, up and down too.
    ++_lookSteps;
    Vec2 drag(s.width * 0.1f, 0);
    if (_lookSteps > 12) drag.y = s.height * 0.06f * ((_lookSteps / 12) % 2 ? 1.f : -1.f);
    _queue.push_back({now, Action::Down, kLookFinger, from, Key::Count});
    _queue.push_back({now + 0.1, Action::Move, kLookFinger, from + drag, Key::Count});
    _queue.push_back({now + 0.15, Action::Up, kLookFinger, from + drag, Key::Count});
    _nextDecision = now + 0.15 + Reaction();
    return true;
  }
  const Vec2 off = target->pixel - cross;
  const float err = glm::length(off);
  if (err < 0.03f * static_cast<float>(s.width)) {
    TapWidget(s, "HookButton", now);
    _nextDecision = now + Reaction() + 0.6;
    return true;
  }
  if (_lastAimError >= 0 && err > _lastAimError * 1.05f)
    _lookSign = -_lookSign;  // it went the wrong way
  _lastAimError = err;
  const Vec2 drag = off * 0.6f * _lookSign;
  _queue.push_back({now, Action::Down, kLookFinger, from, Key::Count});
  _queue.push_back({now + 0.1, Action::Move, kLookFinger, from + drag, Key::Count});
  _queue.push_back({now + 0.15, Action::Up, kLookFinger, from + drag, Key::Count});
  _nextDecision = now + 0.15 + Reaction();
  Note(now, "drags the view to aim");
  return true;
}

Vec2 ReactivePlayer::FreeSpot(const Screen& s) const {
  // A drag that starts on a widget presses it: he puts his thumb where nothing is drawn.
  const Vec2 tries[] = {{0.5f, 0.45f}, {0.62f, 0.45f}, {0.38f, 0.45f},
                        {0.5f, 0.3f},  {0.62f, 0.62f}, {0.38f, 0.62f}};
  for (const Vec2& t : tries) {
    const Vec2 p(t.x * static_cast<float>(s.width), t.y * static_cast<float>(s.height));
    bool free = true;
    for (const auto& [name, w] : s.widgets) {
      if (std::abs(p.x - w.center.x) < w.size.x * 0.5f + 20 &&
          std::abs(p.y - w.center.y) < w.size.y * 0.5f + 20) {
        free = false;
        break;
      }
    }
    if (free) return p;
  }
  return {s.width * 0.5f, s.height * 0.45f};
}

void ReactivePlayer::Walk(const Screen& s, double now) {
  if (!s.heroIcon) return LetGoOfStick(s, now);
  const Vec2 hero = s.heroIcon->center;
  // On a mission he heads for its marker; with none on the map, for the enemies the tip sends
  // him after (their red arrows). Before his first mission he waits for it to be offered.
  if (_goal == Goal::Missions && s.missionIcons.empty() && !_onMission) return LetGoOfStick(s, now);
  const std::vector<Widget>& icons =
      _goal == Goal::Missions && !s.missionIcons.empty() ? s.missionIcons : s.thugIcons;
  const Widget* best = nullptr;
  float bestD = 1e9f;
  for (const Widget& w : icons) {
    const float d = glm::distance(w.center, hero);
    if (d < bestD) {
      bestD = d;
      best = &w;
    }
  }
  if (!best) return LetGoOfStick(s, now);
  Steer(s, best->center - hero, now);
}

void ReactivePlayer::Steer(const Screen& s, const Vec2& towards, double now) {
  auto it = s.widgets.find("Joystick");
  if (it == s.widgets.end() || !it->second.reachable) return LetGoOfStick(s, now);
  _stickCenter = it->second.center;
  const float radius = 0.45f * std::min(it->second.size.x, it->second.size.y);
  // The hero's arrow on the map points where he runs: 0 degrees of turn points it down the
  // map's -x side, so it reads 180 + its turn counter-clockwise from the right.
  _track.emplace_back(now, s.heroIcon->center);
  while (_track.size() > 2 && _track.front().first < now - 1.5) _track.pop_front();
  const float heading = 180.f + s.heroIcon->rotation;
  if (_stickDown && now > _detourUntil) {
    _stickAngle = Wrap(_stickAngle + 0.8f * Wrap(AngleOf(towards) - heading));
    const double span = _track.back().first - _track.front().first;
    const float moved = glm::distance(_track.back().second, _track.front().second);
    if (span > 1.2 && moved < 0.3f * glm::length(towards) && moved < 1.0f) {
      // Against a wall: along it for a moment.
      _detour = Uniform(0, 1) < 0.5 ? 80.f : -80.f;
      _detourUntil = now + 1.0;
      _track.clear();
      _track.emplace_back(now, s.heroIcon->center);
    }
  }
  const float angle = _stickAngle + (now < _detourUntil ? _detour : 0.f);
  const Vec2 p =
      _stickCenter + radius * Vec2(std::cos(angle / 57.29578f), std::sin(angle / 57.29578f));
  if (!_stickDown) {
    _hands.Down(kStickFinger, _stickCenter);
    _stickDown = true;
    _track.clear();
    Note(now, "pushes the stick");
  }
  _hands.Move(kStickFinger, p);
  _nextDecision = now + Reaction();
}

void ReactivePlayer::LetGoOfStick(const Screen&, double now) {
  if (!_stickDown) return;
  _hands.Up(kStickFinger, _stickCenter);
  _stickDown = false;
  _track.clear();
  Note(now, "lets go of the stick");
}

}  // namespace vigil::play
