#include "game/interface/ControlsLayout.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "game/interface/LocalizationManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace vigil {

namespace {

using C = ControlsLayout::Control;
constexpr const char* kNames[ControlsLayout::ControlCount] = {
    "stick", "fly", "aim", "hook", "fight", "attack", "block", "steps", "pause"};
// The sets of controls shown together; Fixed boxes join the last.
constexpr int kSets = 3;
const std::vector<C> kSetControls[kSets] = {{C::Stick, C::Fly, C::Aim, C::Fight, C::Pause},
                                            {C::Stick, C::Aim, C::Hook, C::Pause},
                                            {C::Steps, C::Block, C::Attack}};
constexpr int kFightSet = 2;

bool InSet(int set, C c) {
  return std::find(kSetControls[set].begin(), kSetControls[set].end(), c) !=
         kSetControls[set].end();
}

bool Overlap(const ControlsLayout::Box& a, const ControlsLayout::Box& b, float gap, Vec2& push) {
  const Vec2 d = a.centre - b.centre;
  const Vec2 reach = (a.size + b.size) * 0.5f + Vec2(gap);
  push = reach - glm::abs(d);
  return push.x > 0 && push.y > 0;
}

// Moves `p` by `by` canvas units.
void Shift(ControlsLayout::Place& p, const Vec2& by) { p.offset += by; }

}  // namespace

const char* ControlsLayout::ControlName(Control c) { return kNames[static_cast<int>(c)]; }

bool ControlsLayout::KeptApart(Control a, Control b) {
  if (a == b) return false;
  // Within a set, and between sets one tap leads from one to the other (walking and aiming,
  // walking and fighting): a finger held through the change must not land on another control.
  constexpr int kPairs[][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 0}, {0, 2}, {2, 0}};
  for (const auto& pr : kPairs) {
    if (InSet(pr[0], a) && InSet(pr[1], b)) return true;
  }
  return false;
}

ControlsLayout::Box ControlsLayout::BoxOf(const Place& p, const Vec2& size, const Vec2& canvas) {
  return {p.anchor * canvas + p.offset, size * p.scale};
}

ControlsLayout::Place ControlsLayout::Reanchored(const Place& p, const Vec2& canvas) {
  const Vec2 centre = p.anchor * canvas + p.offset;
  Place out = p;
  out.anchor = Vec2(centre.x > canvas.x * 0.5f ? 1.f : 0.f, centre.y > canvas.y * 0.5f ? 1.f : 0.f);
  out.offset = centre - out.anchor * canvas;
  return out;
}

ControlsLayout::Place ControlsLayout::Mirrored(const Place& p) {
  Place out = p;
  out.anchor.x = 1 - p.anchor.x;
  out.offset.x = -p.offset.x;
  return out;
}

float ControlsLayout::LookDegrees(float sensitivity) {
  return 180.f * std::pow(2.f, (std::clamp(sensitivity, 0.f, 1.f) - 0.5f) * 2.f);
}

namespace {

// One pass of pushing apart and holding inside, repeated until nothing moves; false when the
// places keep moving (no room).
bool Settle(std::array<ControlsLayout::Place, ControlsLayout::ControlCount>& places,
            const std::array<Vec2, ControlsLayout::ControlCount>& sizes,
            const std::vector<ControlsLayout::Box>& fixed, const Vec2& canvas, int pinned) {
  constexpr int n = ControlsLayout::ControlCount;
  for (int iter = 0; iter < 200; ++iter) {
    bool moved = false;
    for (int i = 0; i < n; ++i) {
      ControlsLayout::Box b = ControlsLayout::BoxOf(places[i], sizes[i], canvas);
      const Vec2 half = b.size * 0.5f;
      const Vec2 lo = half, hi = canvas - half;
      const Vec2 c(lo.x > hi.x ? canvas.x * 0.5f : std::clamp(b.centre.x, lo.x, hi.x),
                   lo.y > hi.y ? canvas.y * 0.5f : std::clamp(b.centre.y, lo.y, hi.y));
      if (c != b.centre) Shift(places[i], c - b.centre);
    }
    auto separate = [&](int mover, const ControlsLayout::Box& other) {
      const ControlsLayout::Box m = ControlsLayout::BoxOf(places[mover], sizes[mover], canvas);
      Vec2 push;
      if (!Overlap(m, other, ControlsLayout::Gap, push)) return;
      // Out of the other's way by the shortest of the four ways that stays on the screen (the
      // shortest of all when none does); away from it first on a tie.
      const Vec2 d = m.centre - other.centre;
      const Vec2 reach = (m.size + other.size) * 0.5f + Vec2(ControlsLayout::Gap);
      const Vec2 half = m.size * 0.5f;
      Vec2 best(0), any(0);
      float bestLen = 1e30f, anyLen = 1e30f;
      for (int k = 0; k < 4; ++k) {
        const int axis = k / 2;
        const float sign = (k % 2 == 0) == (d[axis] >= 0) ? 1.f : -1.f;
        Vec2 by(0);
        by[axis] = other.centre[axis] + sign * reach[axis] - m.centre[axis];
        const float len = std::abs(by[axis]) + (sign * d[axis] >= 0 ? 0.f : 0.001f);
        const Vec2 c = m.centre + by;
        const bool inside =
            c[axis] - half[axis] >= -0.01f && c[axis] + half[axis] <= canvas[axis] + 0.01f;
        if (inside && len < bestLen) bestLen = len, best = by;
        if (len < anyLen) anyLen = len, any = by;
      }
      Shift(places[mover], bestLen < 1e30f ? best : any);
      moved = true;
    };
    for (int i = 0; i < n; ++i) {
      for (int j = i + 1; j < n; ++j) {
        if (!ControlsLayout::KeptApart(static_cast<C>(i), static_cast<C>(j))) continue;
        const int mover = j == pinned ? i : j;
        const int other = mover == i ? j : i;
        separate(mover, ControlsLayout::BoxOf(places[other], sizes[other], canvas));
      }
      // Fixed controls are fighting ones; the rest of the HUD is there in every mode.
      const bool fightOrWalk = InSet(kFightSet, static_cast<C>(i)) || InSet(0, static_cast<C>(i));
      for (const ControlsLayout::Box& f : fixed) {
        if (f.everyMode || fightOrWalk) separate(i, f);
      }
    }
    if (!moved) {
      // Still inside after the last push?
      for (int i = 0; i < n; ++i) {
        const ControlsLayout::Box b = ControlsLayout::BoxOf(places[i], sizes[i], canvas);
        if (b.centre.x - b.size.x * 0.5f < -0.01f ||
            b.centre.x + b.size.x * 0.5f > canvas.x + 0.01f ||
            b.centre.y - b.size.y * 0.5f < -0.01f ||
            b.centre.y + b.size.y * 0.5f > canvas.y + 0.01f)
          return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace

bool ControlsLayout::Fit(std::array<Place, ControlCount>& places,
                         const std::array<Vec2, ControlCount>& sizes,
                         const std::array<Place, ControlCount>& defaults,
                         const std::vector<Box>& fixed, const Vec2& canvas, int pinned,
                         float minScale, float maxScale) {
  for (Place& p : places) p.scale = std::clamp(p.scale, minScale, maxScale);
  // Where there is no room, everything is made smaller in steps, down to the smallest size.
  for (int shrink = 0; shrink < 12; ++shrink) {
    std::array<Place, ControlCount> work = places;
    if (Settle(work, sizes, fixed, canvas, pinned)) {
      places = work;
      return true;
    }
    for (Place& p : places) p.scale = std::max(minScale, p.scale * 0.9f);
  }
  places = defaults;
  for (int shrink = 0; shrink < 12 && !Settle(places, sizes, fixed, canvas, -1); ++shrink) {
    for (Place& p : places) p.scale = std::max(minScale * 0.5f, p.scale * 0.9f);
  }
  return false;
}

std::string ControlsLayout::Format(const std::array<Place, ControlCount>& places,
                                   const std::array<Place, ControlCount>& defaults) {
  std::ostringstream out;
  bool first = true;
  for (int i = 0; i < ControlCount; ++i) {
    const Place& p = places[i];
    if (p == defaults[i]) continue;
    out << (first ? "" : ";") << kNames[i] << ' ' << p.anchor.x << ' ' << p.anchor.y << ' '
        << p.offset.x << ' ' << p.offset.y << ' ' << p.scale;
    first = false;
  }
  return out.str();
}

bool ControlsLayout::Parse(const std::string& text, std::array<Place, ControlCount>& places,
                           std::string& err) {
  std::array<Place, ControlCount> out = places;
  std::istringstream entries(text);
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    if (entry.find_first_not_of(' ') == std::string::npos) continue;
    std::istringstream in(entry);
    std::string name;
    Place p;
    in >> name >> p.anchor.x >> p.anchor.y >> p.offset.x >> p.offset.y >> p.scale;
    std::string rest;
    if (!in || (in >> rest)) {
      err = "entry '" + entry + "' is not 'name ax ay ox oy scale'";
      return false;
    }
    const auto it = std::find_if(std::begin(kNames), std::end(kNames),
                                 [&](const char* n) { return name == n; });
    if (it == std::end(kNames)) {
      err = "unknown control '" + name + "'";
      return false;
    }
    const bool corner =
        (p.anchor.x == 0 || p.anchor.x == 1) && (p.anchor.y == 0 || p.anchor.y == 1);
    if (!corner || !std::isfinite(p.offset.x) || !std::isfinite(p.offset.y) ||
        !std::isfinite(p.scale) || p.scale <= 0 || std::abs(p.offset.x) > 1e5f ||
        std::abs(p.offset.y) > 1e5f) {
      err = "entry '" + entry + "' is out of range";
      return false;
    }
    out[static_cast<size_t>(it - std::begin(kNames))] = p;
  }
  places = out;
  return true;
}

// ---------------------------------------------------------------- the component

void ControlsLayout::Reflect(ClassBuilder& b) {
  b.Field("Stick", &ControlsLayout::Stick)
      .Field("Fly", &ControlsLayout::Fly)
      .Field("Aim", &ControlsLayout::Aim)
      .Field("Hook", &ControlsLayout::Hook)
      .Field("Fight", &ControlsLayout::Fight)
      .Field("Attack", &ControlsLayout::Attack)
      .Field("Block", &ControlsLayout::Block)
      .Field("Steps", &ControlsLayout::Steps)
      .Field("Pause", &ControlsLayout::Pause)
      .Field("Fixed", &ControlsLayout::Fixed)
      .Field("Keepout", &ControlsLayout::Keepout)
      .Field("Hud", &ControlsLayout::Hud)
      .Field("SettingsPanel", &ControlsLayout::SettingsPanel)
      .Field("ArrangePanel", &ControlsLayout::ArrangePanel)
      .Field("SetLabel", &ControlsLayout::SetLabel)
      .Field("NoFightGroup", &ControlsLayout::NoFightGroup)
      .Field("CommonGroup", &ControlsLayout::CommonGroup)
      .Field("AimGroup", &ControlsLayout::AimGroup)
      .Field("FightGroup", &ControlsLayout::FightGroup)
      .Field("MinScale", &ControlsLayout::MinScale)
      .Field("MaxScale", &ControlsLayout::MaxScale)
      .Field("ScaleStep", &ControlsLayout::ScaleStep)
      .Method("BeginArrange", &ControlsLayout::BeginArrange)
      .Method("NextSet", &ControlsLayout::NextSet)
      .Method("Smaller", &ControlsLayout::Smaller)
      .Method("Bigger", &ControlsLayout::Bigger)
      .Method("Mirror", &ControlsLayout::Mirror)
      .Method("ResetLayout", &ControlsLayout::ResetLayout)
      .Method("EndArrange", &ControlsLayout::EndArrange);
}

std::vector<Ref<GameObject>>& ControlsLayout::Objects(Control c) {
  switch (c) {
    case C::Stick:
      return Stick;
    case C::Fly:
      return Fly;
    case C::Aim:
      return Aim;
    case C::Hook:
      return Hook;
    case C::Fight:
      return Fight;
    case C::Attack:
      return Attack;
    case C::Block:
      return Block;
    case C::Steps:
      return Steps;
    case C::Pause:
      return Pause;
  }
  return Stick;
}

void ControlsLayout::Awake() {
  Claim(this);
  // The scene's own positions are the default layout: each control's box is the bounding box of
  // its widgets; highlight rings and the like follow at their offsets.
  for (int i = 0; i < ControlCount; ++i) {
    std::vector<Member>& members = _members[i];
    Vec2 lo(1e9f), hi(-1e9f), anchor(0);
    bool first = true;
    for (const Ref<GameObject>& r : Objects(static_cast<Control>(i))) {
      GameObject* go = r.get();
      RectTransform* rt = go ? go->GetComponent<RectTransform>() : nullptr;
      if (!rt) continue;
      if (rt->anchorMin != rt->anchorMax) {
        Log::Error("ControlsLayout: '" + go->Path() +
                   "' is stretched, not placed at a corner; left where it is");
        continue;
      }
      if (first) anchor = rt->anchorMin;
      const Vec2 centre = rt->anchoredPosition + (Vec2(0.5f) - rt->pivot) * rt->sizeDelta;
      members.push_back({Ref<GameObject>(go), centre, rt->sizeDelta});
      if (first || go->GetComponent<Selectable>()) {
        lo = glm::min(lo, centre - rt->sizeDelta * 0.5f);
        hi = glm::max(hi, centre + rt->sizeDelta * 0.5f);
      }
      first = false;
    }
    if (members.empty()) {
      Log::Error(std::string("ControlsLayout: no objects for the control '") + kNames[i] + "'");
      continue;
    }
    const Vec2 centre = (lo + hi) * 0.5f;
    for (Member& m : members) m.rel -= centre;
    _sizes[i] = hi - lo;
    _defaults[i] = {anchor, centre, 1};
  }
  _places = _shown = _defaults;
}

void ControlsLayout::Start() {
  if (Prefs::HasStore()) {
    const std::string stored = Prefs::GetString(LayoutKey, "");
    std::string err;
    if (!stored.empty() && !Parse(stored, _places, err)) {
      Log::Error("ControlsLayout: the stored layout does not read (" + err +
                 "); the default is used");
      _places = _defaults;
    }
  }
  if (auto* ui = Engine::Current().GetSystem<UiSystem>())
    ui->dragLookDegrees = LookDegrees(StoredLookSensitivity());
  _canvas = Vec2(0);  // fitted at the first LateUpdate
  if (GameObject* p = ArrangePanel.get()) p->SetActive(false);
}

void ControlsLayout::OnDestroy() {
  Release(this);
}

Vec2 ControlsLayout::CanvasSize() const {
  const auto* ui = Engine::Current().GetSystem<UiSystem>();
  const GameObject* hud = Hud.get();
  const Canvas* canvas = hud ? hud->GetComponent<Canvas>() : nullptr;
  if (!ui || !canvas) return Vec2(1920, 1080);
  const float s = canvas->ScaleFor(ui->screenWidth(), ui->screenHeight());
  return Vec2(static_cast<float>(ui->screenWidth()), static_cast<float>(ui->screenHeight())) /
         std::max(s, 1e-6f);
}

void ControlsLayout::LateUpdate() {
  const Vec2 canvas = CanvasSize();
  if (glm::length(canvas - _canvas) < 0.01f) return;
  _canvas = canvas;
  Refit(-1);
}

void ControlsLayout::Refit(int pinned) {
  _fixedBoxes.clear();
  for (const auto* list : {&Fixed, &Keepout}) {
    for (const Ref<GameObject>& r : *list) {
      const GameObject* go = r.get();
      const RectTransform* rt = go ? go->GetComponent<RectTransform>() : nullptr;
      if (!rt || rt->anchorMin != rt->anchorMax) continue;
      // Placed in a full-screen group or the canvas itself: a corner and an offset.
      _fixedBoxes.push_back({rt->anchorMin * _canvas + rt->anchoredPosition +
                                 (Vec2(0.5f) - rt->pivot) * rt->sizeDelta,
                             rt->sizeDelta, list == &Keepout});
    }
  }
  _shown = _places;
  if (!Fit(_shown, _sizes, _defaults, _fixedBoxes, _canvas, pinned, MinScale, MaxScale)) {
    Log::Info("ControlsLayout: the arranged controls do not fit a screen of " +
              std::to_string(int(_canvas.x)) + "x" + std::to_string(int(_canvas.y)) +
              " canvas units; the default layout is shown");
  }
  Apply();
}

void ControlsLayout::Apply() {
  for (int i = 0; i < ControlCount; ++i) {
    const Place& p = _shown[i];
    for (const Member& m : _members[i]) {
      GameObject* go = m.object.get();
      RectTransform* rt = go ? go->GetComponent<RectTransform>() : nullptr;
      if (!rt) continue;
      // Scaled as a whole (its icon with it); the box stays centred where the place says.
      rt->anchorMin = rt->anchorMax = p.anchor;
      rt->pivot = Vec2(0.5f);
      rt->sizeDelta = m.size;
      rt->anchoredPosition = p.offset + m.rel * p.scale;
      go->transform().SetLocalScale(Vec3(p.scale, p.scale, 1));
    }
  }
}

void ControlsLayout::Store() {
  if (!Prefs::HasStore()) return;
  Prefs::SetString(LayoutKey, Format(_places, _defaults));
}

float ControlsLayout::StoredLookSensitivity() {
  return Prefs::HasStore() ? std::clamp(Prefs::GetFloat(SensitivityKey, 0.5f), 0.f, 1.f) : 0.5f;
}

void ControlsLayout::SetLookSensitivity(float sensitivity) {
  sensitivity = std::clamp(sensitivity, 0.f, 1.f);
  if (Prefs::HasStore()) Prefs::SetFloat(SensitivityKey, sensitivity);
  if (auto* ui = Engine::Current().GetSystem<UiSystem>())
    ui->dragLookDegrees = LookDegrees(sensitivity);
}

// ---------------------------------------------------------------- arrange mode

void ControlsLayout::BeginArrange() {
  if (_arranging) return;
  GameObject* groups[5] = {Hud.get(), NoFightGroup.get(), CommonGroup.get(), AimGroup.get(),
                           FightGroup.get()};
  for (int i = 0; i < 5; ++i) _groupsWere[i] = groups[i] && groups[i]->activeSelf();
  if (GameObject* s = SettingsPanel.get()) s->SetActive(false);
  if (GameObject* p = ArrangePanel.get()) p->SetActive(true);
  _arranging = true;
  _set = 0;
  _selected = -1;
  if (auto* ui = Engine::Current().GetSystem<UiSystem>()) ui->SetPointerGrabber(this);
  ShowSet();
}

void ControlsLayout::ShowSet() {
  auto show = [](const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
  };
  show(Hud, true);
  show(NoFightGroup, _set != kFightSet);
  show(CommonGroup, _set == 0);
  show(AimGroup, _set == 1);
  show(FightGroup, _set == kFightSet);
  using T = LocalizationManager::TextItems;
  static const T kSetNames[kSets] = {T::ControlsWalking, T::ControlsAiming, T::ControlsFighting};
  if (Text* t = SetLabel.get()) t->SetText(LocalizationManager::GetText(kSetNames[_set]));
}

void ControlsLayout::NextSet() {
  if (!_arranging) return;
  _set = (_set + 1) % kSets;
  _selected = -1;
  ShowSet();
}

void ControlsLayout::Smaller() {
  if (!_arranging || _selected < 0) return;
  _places[_selected].scale = std::max(MinScale, _places[_selected].scale - ScaleStep);
  Refit(_selected);
}

void ControlsLayout::Bigger() {
  if (!_arranging || _selected < 0) return;
  _places[_selected].scale = std::min(MaxScale, _places[_selected].scale + ScaleStep);
  Refit(_selected);
}

void ControlsLayout::Mirror() {
  if (!_arranging) return;
  // Left-handed play: left and right swap; the pause button keeps its corner.
  for (int i = 0; i < ControlCount; ++i) {
    if (static_cast<C>(i) != C::Pause) _places[i] = Mirrored(_shown[i]);
  }
  Refit(-1);
}

void ControlsLayout::ResetLayout() {
  if (!_arranging) return;
  _places = _defaults;
  Refit(-1);
}

void ControlsLayout::EndArrange() {
  if (!_arranging) return;
  _arranging = false;
  _grabs.clear();
  if (auto* ui = Engine::Current().GetSystem<UiSystem>()) ui->SetPointerGrabber(nullptr);
  // What the player saw is what is kept.
  for (int i = 0; i < ControlCount; ++i) _places[i] = Reanchored(_shown[i], _canvas);
  Store();
  const Ref<GameObject>* groups[5] = {&Hud, &NoFightGroup, &CommonGroup, &AimGroup, &FightGroup};
  for (int i = 4; i >= 0; --i) {
    if (GameObject* g = groups[i]->get()) g->SetActive(_groupsWere[i]);
  }
  if (GameObject* p = ArrangePanel.get()) p->SetActive(false);
  if (GameObject* s = SettingsPanel.get()) s->SetActive(true);
}

int ControlsLayout::ControlAt(const Vec2& pixel) const {
  const auto* ui = Engine::Current().GetSystem<UiSystem>();
  if (!ui || _canvas.x <= 0) return -1;
  const Vec2 unit = pixel * (_canvas.x / static_cast<float>(ui->screenWidth()));
  for (C c : kSetControls[_set]) {
    const int i = static_cast<int>(c);
    const Box b = BoxOf(_shown[i], _sizes[i], _canvas);
    if (glm::all(glm::lessThanEqual(glm::abs(unit - b.centre), b.size * 0.5f))) return i;
  }
  return -1;
}

bool ControlsLayout::GrabDown(int pointerId, const Vec2& position) {
  if (!_arranging) return false;
  const int c = ControlAt(position);
  if (c < 0) return false;
  _grabs.push_back({pointerId, c, position});
  _selected = c;
  _places[c] = _shown[c];
  return true;
}

void ControlsLayout::GrabMove(int pointerId, const Vec2& position) {
  auto it = std::find_if(_grabs.begin(), _grabs.end(),
                         [&](const Grab& g) { return g.pointer == pointerId; });
  const auto* ui = Engine::Current().GetSystem<UiSystem>();
  if (it == _grabs.end() || !ui) return;
  const float toUnits = _canvas.x / static_cast<float>(ui->screenWidth());
  Place& p = _places[it->control];
  // Two fingers on one control pinch it; one drags it.
  auto other = std::find_if(_grabs.begin(), _grabs.end(), [&](const Grab& g) {
    return g.control == it->control && g.pointer != pointerId;
  });
  if (other != _grabs.end()) {
    const float before = glm::length(it->last - other->last),
                after = glm::length(position - other->last);
    if (before > 1) p.scale = std::clamp(p.scale * after / before, MinScale, MaxScale);
  } else {
    p.offset += (position - it->last) * toUnits;
  }
  it->last = position;
  Refit(it->control);
}

void ControlsLayout::GrabUp(int pointerId, const Vec2& position) {
  GrabMove(pointerId, position);
  auto it = std::find_if(_grabs.begin(), _grabs.end(),
                         [&](const Grab& g) { return g.pointer == pointerId; });
  if (it == _grabs.end()) return;
  const int c = it->control;
  _grabs.erase(it);
  _places[c] = Reanchored(_shown[c], _canvas);
}

}  // namespace vigil
