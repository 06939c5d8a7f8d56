/*
 * Lays out the canvases, routes pointers to widgets, lets scripts work widgets by name, and draws
 * the interface with the debug overlay. Collect is the common source: it lays out the canvases
 * afresh and lists their graphics from back to front, so drawing walks the list forwards while hit
 * tests and name lookups walk it backwards to meet the topmost first. An entry in _pointers
 * remembers from press to release whether the pointer belongs to the grabber, to the camera look
 * or to a widget. Sizes and positions are those of the game view set by SetScreenSize, which Draw
 * calls again before it collects.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugCounters.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/render/GameView.h"

namespace vigil {

UiSystem::UiSystem(Engine& engine, int w, int h) : _engine(engine), _width(1), _height(1) {
  SetScreenSize(w, h);
}

// A drag along the whole short side turns by dragLookDegrees: with 180 degrees on a 1920x1080
// view, one pixel is 180 / 1080, about 0.17 degrees.
float UiSystem::LookDegreesPerPixel() const {
  return dragLookDegrees / static_cast<float>(std::max(1, std::min(_width, _height)));
}

// The window's size and the game view's size are kept apart. Layout, hit tests and the look speed
// use the view's size, and _viewOrigin holds where the view starts.
void UiSystem::SetScreenSize(int w, int h) {
  const GameView view = GameView::Of(w, h);
  _windowWidth = std::max(w, 1);
  _windowHeight = std::max(h, 1);
  _width = view.width;
  _height = view.height;
  _viewOrigin = Vec2(static_cast<float>(view.x), static_cast<float>(view.y));
}

// ---------------------------------------------------------------- layout

namespace {

// What stays the same through one canvas's walk. The time is read once, so its groups are all
// judged at the same moment.
struct Walk {
  std::vector<UiSystem::Item>* out;
  Canvas* canvas;
  double now;  // real time, for the groups' tap guards
};

// Lists an object's own graphics before those of its children, so children are drawn over their
// parent and later siblings over earlier ones. The group state is passed by value and therefore
// reaches this subtree alone. An inactive object ends the walk for everything below it.
void Visit(Walk& w, Transform& t, const Mat4& parentM, const Vec2& parentSize,
           const Vec2& parentPivot, float alpha, bool interactable, bool blocks, bool guarded) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  Mat4 m = parentM;
  Vec2 size = parentSize, pivot = parentPivot;
  auto* rt = go.GetComponent<RectTransform>();
  if (rt) {
    // Layout must run before the matrix and size are read, and before the children, whose layout
    // starts from these values. An object without a RectTransform hands its parent's frame on
    // unchanged.
    rt->Layout(parentM, parentSize, parentPivot);
    m = rt->localToTarget();
    size = rt->size();
    pivot = rt->pivot;
  }
  if (auto* g = go.GetComponent<CanvasGroup>(); g && g->enabled()) {
    // Nested groups can only restrict: alpha 0.5 inside alpha 0.5 gives 0.25, and an inner group
    // cannot switch back on what an outer one switched off.
    alpha *= std::clamp(g->alpha, 0.f, 1.f);
    interactable = interactable && g->interactable;
    blocks = blocks && g->blocksRaycasts;
    guarded = guarded || g->Guarding(w.now);
  }
  if (rt) {
    for (Graphic* g : go.GetComponents<Graphic>()) {
      // A guarded graphic is listed as not interactable but may still block, so a tap on it is
      // swallowed and does not fall through to what lies behind.
      if (g->isActiveAndEnabled())
        w.out->push_back({g, rt, w.canvas, alpha, interactable && !guarded, blocks, guarded});
    }
  }
  for (Transform* c : t.children())
    Visit(w, *c, m, size, pivot, alpha, interactable, blocks, guarded);
}

}  // namespace

std::vector<UiSystem::Item> UiSystem::Collect(Camera* camera) {
  std::vector<Canvas*> canvases;
  for (Canvas* c : _engine.FindObjectsOfType<Canvas>()) {
    // A nested canvas is reached by its root's walk, and its graphics carry the root canvas.
    // Listing it here as well would add them twice.
    Transform* parent = c->transform().parent();
    if (parent && parent->gameObject().GetComponentInParent<Canvas>())
      continue;  // part of its parent
    canvases.push_back(c);
  }
  // World-space canvases come first, so the screen interface lies over them. The stable sort keeps
  // canvases with equal sortingOrder in the order they were found.
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
    bool wa = a->renderMode == Canvas::RenderMode::WorldSpace,
         wb = b->renderMode == Canvas::RenderMode::WorldSpace;
    if (wa != wb) return wa;
    return a->sortingOrder < b->sortingOrder;
  });
  std::vector<Item> items;
  for (Canvas* c : canvases) {
    auto* rt = c->GetComponent<RectTransform>();
    Mat4 m(1);
    Vec2 size, pivot(0);
    if (c->renderMode == Canvas::RenderMode::ScreenSpace) {
      // The size is in canvas units and the matrix brings it back to pixels: a 960x540 view at
      // scale 0.5 gives a canvas of 1920x1080 units.
      float s = c->ScaleFor(_width, _height);
      size = Vec2(static_cast<float>(_width), static_cast<float>(_height)) / s;
      m = glm::scale(Mat4(1), Vec3(s, s, 1));
    } else {
      // A world canvas with no RectTransform gets 100 by 100 units around its centre.
      size = rt ? rt->sizeDelta : Vec2(100);
      pivot = rt ? rt->pivot : Vec2(0.5f);
      Transform& t = c->transform();
      Quat rot = t.rotation();
      // Without a camera, a canvas that faces the camera keeps its own rotation.
      if (c->faceCamera && camera) rot = camera->transform().rotation();
      // The canvas plane is its local XY; it reads unmirrored from a camera looking along the
      // canvas's +Z, which is what facing the camera's rotation gives.
      m = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(rot) *
          glm::scale(Mat4(1), t.lossyScale());
    }
    if (rt) {
      // A screen canvas has its origin at the view's lower-left corner, so its pivot is set to
      // zero before the layout and stays zero. This matches the `pivot` handed to its children; a
      // world canvas keeps its own.
      Vec2 p = rt->pivot;
      if (c->renderMode == Canvas::RenderMode::ScreenSpace) rt->pivot = Vec2(0);
      rt->SetLayoutDirect(m, size);
      rt->pivot = c->renderMode == Canvas::RenderMode::ScreenSpace ? Vec2(0) : p;
    }
    Walk w{&items, c, _engine.realtimeSinceStartup()};
    GameObject& go = c->gameObject();
    float alpha = 1;
    bool inter = true, blocks = true, guarded = false;
    // Visit starts at the children, so the canvas object's own group and graphics are handled
    // here. Its graphics go in first and lie behind the rest of the canvas.
    if (auto* g = go.GetComponent<CanvasGroup>(); g && g->enabled()) {
      alpha = g->alpha;
      inter = g->interactable;
      blocks = g->blocksRaycasts;
      guarded = g->Guarding(w.now);
    }
    if (rt) {
      for (Graphic* g : go.GetComponents<Graphic>()) {
        if (g->isActiveAndEnabled())
          items.push_back({g, rt, c, alpha, inter && !guarded, blocks, guarded});
      }
    }
    for (Transform* ch : c->transform().children())
      Visit(w, *ch, m, size, pivot, alpha, inter, blocks, guarded);
  }
  return items;
}

// ---------------------------------------------------------------- pointers

UiSystem::Hit UiSystem::Resolve(const Item& item) {
  Hit h;
  h.any = true;
  GameObject* widget = &item.graphic->gameObject();
  Selectable* sel = nullptr;
  for (Transform* t = &widget->transform(); t; t = t->parent()) {
    if (auto* s = t->gameObject().GetComponent<Selectable>(); s && s->isActiveAndEnabled()) {
      sel = s;
      widget = &t->gameObject();
      break;
    }
    // Tested after the lookup, so a Selectable on the canvas object itself still counts, while one
    // above the canvas does not.
    if (&t->gameObject() == &item.canvas->gameObject()) break;
  }
  h.widget = widget;
  h.selectable = sel;
  h.interactable = item.interactable && (!sel || sel->interactable());
  return h;
}

UiSystem::Hit UiSystem::HitTest(const Vec2& pos) {
  std::vector<Item> items = Collect();
  // The first match from the top decides, even if it turns out not to be interactable; a disabled
  // button therefore still covers what is behind it. Alpha plays no part, so a fully transparent
  // graphic can be hit too.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->canvas->renderMode != Canvas::RenderMode::ScreenSpace) continue;
    if (!it->graphic->raycastTarget || !it->blocksRaycasts) continue;
    if (!it->rect->rect().Contains(it->rect->ScreenToLocal(pos))) continue;
    return Resolve(*it);
  }
  return {};
}

// Null stands both for empty screen and for a widget that cannot be used now; callers that must
// tell them apart use HitTest.
GameObject* UiSystem::WidgetAt(const Vec2& pos) {
  Hit h = HitTest(pos);
  return h.any && h.interactable ? h.widget : nullptr;
}

UiSystem::Pointer* UiSystem::Find(int id) {
  for (Pointer& p : _pointers) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

bool UiSystem::IsPointerDown(int id) const {
  return std::any_of(_pointers.begin(), _pointers.end(),
                     [id](const Pointer& p) { return p.id == id; });
}

PointerEventData UiSystem::EventFor(const Pointer& p, const Vec2& pos) const {
  PointerEventData e;
  e.pointerId = p.id;
  e.position = pos;
  e.pressPosition = p.press;
  // The delta is measured from p.last, so the event has to be built before `last` is moved on.
  e.delta = pos - p.last;
  e.pointerPress = p.widget;
  return e;
}

// Sends OnPointerDown to the widget's components and then OnPress to its Selectable. `p` points
// into _pointers and is not touched once the event is built, because a handler may change that
// list. The widget is stored first, as the event carries it.
void UiSystem::PressWidget(Pointer& p, GameObject* widget, const Vec2& pos) {
  p.widget = Ref<GameObject>(widget);
  PointerEventData e = EventFor(p, pos);
  std::vector<Ref<Component>> comps;
  // References are gathered before the first handler runs, since a handler may add or destroy
  // components; each one is checked again just before its call.
  for (auto& c : widget->components()) comps.emplace_back(c.get());
  Selectable* sel = widget->GetComponent<Selectable>();
  Ref<Selectable> selRef(sel);
  for (auto& r : comps) {
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->OnPointerDown(e);
  }
  if (Selectable* s = selRef.get(); s && s->isActiveAndEnabled()) s->OnPress(e);
}

// The grabber is asked first, then the interface. A press that hits nothing becomes a look
// pointer; one that hits a widget not interactable now is kept but does nothing.
void UiSystem::PointerDown(int id, const Vec2& pos) {
  // An id that is already down is lifted first, so one id does not stand in the list twice.
  if (Find(id)) PointerUp(id, pos);
  if (PointerGrabber* g = grabber(); g && g->isActiveAndEnabled() && g->GrabDown(id, pos)) {
    _pointers.push_back({id, {}, false, pos, pos, true});
    return;
  }
  Hit h = HitTest(pos);
  _pointers.push_back({id, {}, !h.any, pos, pos});
  // The pointer is already in the list when the handlers run, so IsPointerDown is true for them.
  if (h.any && h.interactable) PressWidget(_pointers.back(), h.widget, pos);
}

void UiSystem::PointerMove(int id, const Vec2& pos) {
  Pointer* p = Find(id);
  if (!p) return;
  PointerEventData e = EventFor(*p, pos);
  p->last = pos;
  if (p->grabbed) {
    if (PointerGrabber* g = grabber()) g->GrabMove(id, pos);
    return;
  }
  if (p->look) {
    // Measured on the screen's short side (the game's band in a tall window): phones of one size
    // class share that side's length (about 6.5 cm), whatever their width, so a finger's travel
    // turns the same angle on each.
    Input::AddLook(e.delta * LookDegreesPerPixel());
    return;
  }
  // The drag goes to the widget that was pressed, even after the pointer has left its rectangle.
  if (GameObject* w = p->widget.get()) {
    if (auto* s = w->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) s->OnDrag(e);
  }
}

void UiSystem::ReleasePointer(size_t index, const Vec2& pos, bool forceOver) {
  // The entry is copied and removed before any callback, so a handler that asks about this pointer
  // finds it already up.
  Pointer p = _pointers[index];
  _pointers.erase(_pointers.begin() + static_cast<std::ptrdiff_t>(index));
  if (p.grabbed) {
    if (PointerGrabber* g = grabber()) g->GrabUp(p.id, pos);
    return;
  }
  GameObject* w = p.widget.get();
  if (!w) return;
  auto* s = w->GetComponent<Selectable>();
  if (!s || !s->isActiveAndEnabled()) return;
  // The pointer counts as over only if the pressed widget is still the topmost interactable one
  // there; a dialog that opened above it during the press makes this false.
  bool over = forceOver || WidgetAt(pos) == w;
  s->OnRelease(EventFor(p, pos), over);
}

void UiSystem::PointerUp(int id, const Vec2& pos) {
  for (size_t i = 0; i < _pointers.size(); ++i) {
    if (_pointers[i].id == id) {
      // The last stretch is delivered as a move, so a drag ends exactly where the pointer was
      // lifted.
      if (_pointers[i].last != pos) PointerMove(id, pos);
      ReleasePointer(i, pos, false);
      return;
    }
  }
}

// Each pointer is removed before its callback, and the loop runs until the list is empty, so a
// pointer added by a handler is cancelled too. Widgets get `over` false, as if the pointer had
// been lifted outside them.
void UiSystem::CancelAllPointers() {
  while (!_pointers.empty()) {
    Pointer p = _pointers.back();
    _pointers.pop_back();
    if (p.grabbed) {
      if (PointerGrabber* g = grabber()) g->GrabUp(p.id, p.last);
      continue;
    }
    if (GameObject* w = p.widget.get()) {
      if (auto* s = w->GetComponent<Selectable>(); s && s->isActiveAndEnabled())
        s->OnRelease(EventFor(p, p.last), false);
    }
  }
}

// ---------------------------------------------------------------- scripts

GameObject* UiSystem::FindNamedWidget(const std::string& name, Vec2& center, bool* guarded) {
  // Looks a widget up by name without asking whether another one covers it. When several share the
  // name, the topmost interactable one is taken.
  std::vector<Item> items = Collect();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->canvas->renderMode != Canvas::RenderMode::ScreenSpace || !it->blocksRaycasts) continue;
    Hit h = Resolve(*it);
    if (h.widget->name() != name) continue;
    // The flag is raised here but never lowered, so the caller must start it at false.
    if (guarded && it->guarded) *guarded = true;
    if (!h.interactable) continue;
    // A widget whose object has no RectTransform is measured by the graphic that led to it.
    RectTransform* rt = h.widget->GetComponent<RectTransform>();
    if (!rt) rt = it->rect;
    RectTransform::Rect r = rt->rect();
    center = Vec2(rt->localToTarget() * Vec4(r.center(), 0, 1));
    return h.widget;
  }
  return nullptr;
}

std::string UiSystem::NoWidget(const std::string& name, bool guarded) {
  return guarded ? "widget " + Log::Quote(name) + " takes no tap yet: its overlay has only just appeared"
                 : "no active interactable widget named " + Log::Quote(name);
}

bool UiSystem::TapByName(const std::string& name, std::string& err) {
  if (!PressByName(name, err)) return false;
  return ReleaseByName(name, err);
}

bool UiSystem::PressByName(const std::string& name, std::string& err) {
  Vec2 c;
  bool guarded = false;
  GameObject* w = FindNamedWidget(name, c, &guarded);
  if (!w) {
    err = NoWidget(name, guarded);
    return false;
  }
  // The widget is pressed directly, with no hit test and no grabber, so a cover over it does not
  // matter. The pointer stays down until it is released or cancelled.
  _pointers.push_back({_nextScriptPointer++, {}, false, c, c});
  PressWidget(_pointers.back(), w, c);
  return true;
}

bool UiSystem::WidgetCenter(const std::string& name, Vec2& center, std::string& err) {
  bool guarded = false;
  if (FindNamedWidget(name, center, &guarded)) return true;
  err = NoWidget(name, guarded);
  return false;
}

bool UiSystem::SlidePoints(const std::string& name, float fraction, Vec2& from, Vec2& to,
                           std::string& err) {
  bool guarded = false;
  GameObject* w = FindNamedWidget(name, from, &guarded);
  RectTransform* rt = w ? w->GetComponent<RectTransform>() : nullptr;
  if (!rt) {
    err = NoWidget(name, guarded);
    return false;
  }
  // `from` is the widget's centre and `to` lies on its horizontal middle line, counted from the
  // left edge: x -100, width 200 and fraction 0.75 give local x 50. The fraction is not clamped.
  const RectTransform::Rect r = rt->rect();
  to = Vec2(rt->localToTarget() * Vec4(r.x + r.width * fraction, r.center().y, 0, 1));
  return true;
}

bool UiSystem::JoystickAt(Vec2& center, float& radiusPixels, float& deadZone) {
  std::vector<Item> items = Collect();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->canvas->renderMode != Canvas::RenderMode::ScreenSpace || !it->blocksRaycasts) continue;
    Hit h = Resolve(*it);
    auto* stick = dynamic_cast<Joystick*>(h.selectable);
    auto* rt = stick ? stick->GetComponent<RectTransform>() : nullptr;
    if (!h.interactable || !rt) continue;
    const Vec2 mid = rt->rect().center();
    // Centre and rim are both mapped to the screen and then subtracted, so the canvas scale is
    // included: a radius of 100 units at scale 0.5 comes out as 50 pixels.
    center = Vec2(rt->localToTarget() * Vec4(mid, 0, 1));
    const Vec2 edge(rt->localToTarget() * Vec4(mid.x + stick->radiusUnits(), mid.y, 0, 1));
    radiusPixels = glm::length(edge - center);
    deadZone = std::clamp(stick->deadZone, 0.f, 0.99f);
    // The centre must reach the stick itself, not a widget drawn over it.
    return WidgetAt(center) == &stick->gameObject();
  }
  return false;
}

bool UiSystem::FreeSpot(Vec2& out) {
  // Candidates from the middle of the screen outwards, right half first (the left thumb holds
  // the stick); a spot needs free screen a little around it too, as a thumb is not a point.
  const float w = static_cast<float>(_width), h = static_cast<float>(_height);
  // On a 1920x1080 view this is about 22 pixels. All five points must miss the interface, and a
  // graphic that is not interactable counts as a hit as well.
  const float margin = 0.02f * std::min(w, h);
  for (float fy : {0.5f, 0.6f, 0.4f, 0.7f, 0.3f, 0.8f}) {
    for (float fx : {0.6f, 0.5f, 0.7f, 0.4f, 0.8f, 0.3f}) {
      Vec2 p(fx * w, fy * h);
      bool free = true;
      for (Vec2 d : {Vec2(0), Vec2(margin, 0), Vec2(-margin, 0), Vec2(0, margin), Vec2(0, -margin)})
        free = free && !HitTest(p + d).any;
      if (free) {
        out = p;
        return true;
      }
    }
  }
  return false;
}

// dx and dy are shares of the view: 0.25 on a width of 1920 is 480 pixels, in eight moves of 60.
// Unlike PressByName this goes through PointerDown, so the grabber or a widget covering the centre
// receives the drag instead.
bool UiSystem::DragByName(const std::string& name, float dx, float dy, std::string& err) {
  Vec2 c;
  if (!WidgetCenter(name, c, err)) return false;
  const int id = _nextScriptPointer++;
  PointerDown(id, c);
  const Vec2 by(dx * static_cast<float>(_width), dy * static_cast<float>(_height));
  for (int i = 1; i <= 8; ++i) PointerMove(id, c + by * (static_cast<float>(i) / 8));
  PointerUp(id, c + by);
  return true;
}

bool UiSystem::SlideByName(const std::string& name, float fraction, std::string& err) {
  Vec2 c, to;
  if (!SlidePoints(name, fraction, c, to, err)) return false;
  // Nothing has run since SlidePoints found this name, so the second lookup finds the widget again
  // and `w` is not null, which PressWidget relies on.
  GameObject* w = FindNamedWidget(name, c);
  const int id = _nextScriptPointer++;
  _pointers.push_back({id, {}, false, c, c});
  PressWidget(_pointers.back(), w, c);
  PointerMove(id, to);
  PointerUp(id, to);
  return true;
}

bool UiSystem::ReleaseByName(const std::string& name, std::string& err) {
  for (size_t i = 0; i < _pointers.size(); ++i) {
    GameObject* w = _pointers[i].widget.get();
    // Only script pointers are considered, so a finger holding the same widget is left alone. The
    // release is reported as over the widget, wherever the pointer last was.
    if (_pointers[i].id >= PointerEventData::kScript && w && w->name() == name) {
      ReleasePointer(i, _pointers[i].last, true);
      return true;
    }
  }
  err = "widget " + Log::Quote(name) + " is not pressed";
  return false;
}

Json UiSystem::DumpActivePanels() const {
  Json out = Json::array();
  for (auto& o : _engine.objects()) {
    // Objects waiting to be destroyed are still in the engine's list and have to be skipped.
    if (!o->activeInHierarchy() || o->isDestroyQueued()) continue;
    auto* canvas = o->GetComponent<Canvas>();
    auto* panel = o->GetComponent<Panel>();
    if ((canvas && canvas->enabled()) || (panel && panel->enabled())) out.push_back(o->name());
  }
  return out;
}

Json UiSystem::DumpButtons() {
  Json out = Json::array();
  std::vector<Item> items = Collect();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->canvas->renderMode != Canvas::RenderMode::ScreenSpace || !it->blocksRaycasts) continue;
    Hit h = Resolve(*it);
    // Sliders and joysticks are listed too, as any interactable Selectable passes. A repeated name
    // appears once, because a lookup by name reaches just one of its widgets.
    if (!h.interactable || !h.selectable) continue;
    const std::string& name = h.widget->name();
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  }
  return out;
}

Json UiSystem::DumpPointers() const {
  Json out = Json::object();
  out["count"] = _pointers.size();
  for (const Pointer& p : _pointers) {
    const GameObject* w = p.widget.get();
    // Pointers are counted by what they hold: two looking and one on a widget named Fire give
    // count 3, look 2, Fire 1. A pointer whose widget is gone or was not interactable counts as
    // "none".
    const std::string key = p.grabbed ? "grabbed" : p.look ? "look" : w ? w->name() : "none";
    out[key] = out.value(key, 0) + 1;
  }
  return out;
}

Json UiSystem::DumpTexts() const {
  Json out = Json::object();
  for (Text* t : _engine.FindObjectsOfType<Text>()) {
    // When labels share a name, the first one found is kept.
    if (!out.contains(t->name())) out[t->name()] = t->text();
  }
  return out;
}

// ---------------------------------------------------------------- drawing

namespace {

// The factors multiply: an opaque graphic tinted with a disabled alpha of 0.5 inside a group of
// alpha 0.5 is drawn at 0.25.
Color Tinted(const Graphic& g, float alpha) {
  return Color(g.color.r * g.tint.r, g.color.g * g.tint.g, g.color.b * g.tint.b,
               g.color.a * g.tint.a * alpha);
}

// A point on the rectangle [-1, 1]^2 seen from its centre at `degrees` (counter-clockwise from +x).
Vec2 OnSquare(float degrees) {
  float a = degrees * math::kDeg2Rad;
  Vec2 d(std::cos(a), std::sin(a));
  // Dividing by the larger component pushes the direction out to the square's edge: 0 degrees
  // gives (1, 0) and 45 degrees gives the corner (1, 1). That component is at least about 0.7, so
  // there is no division by zero.
  float m = std::max(std::abs(d.x), std::abs(d.y));
  return d / m;
}

void DrawImage(UiPainter& painter, const Image& img, const RectTransform& rt, float alpha) {
  RectTransform::Rect r = rt.rect();
  const Mat4& m = rt.localToTarget();
  Color col = Tinted(img, alpha);
  // Without a sprite the white texture is used, which leaves the plain colour.
  unsigned tex = (img.sprite() ? img.sprite() : Texture::White())->glName();
  auto at = [&](const Vec2& n) {  // n in 0..1 of the rectangle
    return Vec3(m * Vec4(r.x + n.x * r.width, r.y + n.y * r.height, 0, 1));
  };
  // The same point sets position and texture coordinate, so a partial fill cuts the picture off
  // and does not squeeze it. v is flipped because the rectangle counts upwards and the texture
  // downwards.
  auto vert = [&](const Vec2& n) {
    Vec3 p = at(n);
    return UiPainter::Vertex{p.x, p.y, p.z, n.x, 1 - n.y, col.r, col.g, col.b, col.a};
  };
  float f = img.imageType == Image::Type::Filled ? img.fillAmount() : 1.f;
  if (f <= 0) return;
  if (img.imageType == Image::Type::Simple || img.fillMethod != Image::FillMethod::Radial360 ||
      f >= 1) {
    // Cuts the rectangle from the side opposite the origin: a horizontal fill of 0.3 covers x 0 to
    // 0.3, or 0.7 to 1 when fillOrigin is 1.
    Vec2 lo(0), hi(1);
    if (img.imageType == Image::Type::Filled && img.fillMethod == Image::FillMethod::Horizontal) {
      if (img.fillOrigin == 1)
        lo.x = 1 - f;
      else
        hi.x = f;
    } else if (img.imageType == Image::Type::Filled &&
               img.fillMethod == Image::FillMethod::Vertical) {
      if (img.fillOrigin == 1)
        lo.y = 1 - f;
      else
        hi.y = f;
    }
    painter.Triangles(
        tex, {vert(lo), vert({hi.x, lo.y}), vert(hi), vert(lo), vert(hi), vert({lo.x, hi.y})});
    return;
  }
  // Radial: a fan from the centre over the boundary between the start and end angles, with
  // the corners in between, so the covered share equals the fill exactly.
  static const float kStart[4] = {-90, 0, 90, 180};  // Bottom, Right, Top, Left
  float start = kStart[std::clamp(img.fillOrigin, 0, 3)];
  float sign = img.fillClockwise ? -1.f : 1.f;
  float sweep = f * 360.f;
  std::vector<float> angles{start};
  for (float corner : {45.f, 135.f, 225.f, 315.f}) {
    // The corner's distance from the start along the direction of travel; adding 720 keeps fmod's
    // input positive. Bottom origin, clockwise, fill 0.25: the start is -90 and the sweep 90, and
    // only corner 225 qualifies, at distance 45, so the angles are -90, -135 and -180, the
    // lower-left quarter.
    float rel = std::fmod((corner - start) * sign + 720.f, 360.f);
    if (rel > 0 && rel < sweep) angles.push_back(start + sign * rel);
  }
  angles.push_back(start + sign * sweep);
  // The corners were tested in a fixed order, so they are sorted along the sweep; the two ends
  // already stand in place.
  std::sort(angles.begin() + 1, angles.end() - 1,
            [&](float a, float b) { return (a - start) * sign < (b - start) * sign; });
  std::vector<UiPainter::Vertex> tris;
  auto norm = [](const Vec2& s) { return (s + Vec2(1)) * 0.5f; };
  // One triangle from the centre for each pair of neighbouring angles. Their winding depends on
  // the fill direction, which is fine because the painter turns culling off.
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    tris.push_back(vert({0.5f, 0.5f}));
    tris.push_back(vert(norm(OnSquare(angles[i]))));
    tris.push_back(vert(norm(OnSquare(angles[i + 1]))));
  }
  painter.Triangles(tex, tris);
}

void DrawText(UiPainter& painter, const Text& t, const RectTransform& rt, float alpha,
              float pixelsPerUnit) {
  RectTransform::Rect r = rt.rect();
  std::vector<RichChar> chars = RichText::Parse(t.text(), Tinted(t, alpha), t.richText);
  UiPainter::LabelStyle st;
  // The font size is rounded to whole pixels and k is derived from the rounded value, so layout
  // and glyphs agree: size 18 at 0.7 gives 12.6, so 13 pixels and k of 13 / 18. If it rounds to 0,
  // k is 0 and Label draws nothing.
  st.fontPixels = static_cast<int>(std::lround(static_cast<float>(t.fontSize) * pixelsPerUnit));
  st.bold = t.fontStyle == Text::FontStyle::Bold;
  st.wrap = t.wrap;
  int a = static_cast<int>(t.alignment);
  // The alignments run row by row in threes: LowerCenter is 7, so 7 % 3 = 1 is centre and 7 / 3 =
  // 2 is bottom.
  st.hAlign = a % 3;
  st.vAlign = a / 3;
  st.lineSpacing = t.lineSpacing;
  // Raster at the label's size on screen; quads are laid out in canvas units.
  float k = static_cast<float>(st.fontPixels) / static_cast<float>(std::max(t.fontSize, 1));
  painter.Label(chars, Vec4(r.x, r.y, r.width, r.height), rt.localToTarget(), k, st);
}

}  // namespace

void UiSystem::Draw(RenderSystem& rs, Camera* camera, const Mat4& viewProj) {
  SetScreenSize(rs.screenWidth(), rs.screenHeight());
  std::vector<Item> items = Collect(camera);
  Mat4 ortho =
      glm::ortho(0.f, static_cast<float>(_width), 0.f, static_cast<float>(_height), -1.f, 1.f);
  bool began = false, world = false;
  for (const Item& it : items) {
    bool w = it.canvas->renderMode == Canvas::RenderMode::WorldSpace;
    if (w && !camera) continue;
    // The pass is opened by the first item that can be drawn, so a frame with no interface starts
    // none. As Collect puts world canvases first, the matrix switches at most once, from world to
    // screen.
    if (!began) {
      if (!_painter.Begin(w ? viewProj : ortho, w, &rs)) return;
      began = true;
      world = w;
    } else if (w != world) {
      _painter.SetMatrix(w ? viewProj : ortho, w);
      world = w;
    }
    // World text is rastered at its font size taken as pixels; the canvas's own matrix then scales
    // it into the world.
    float ppu = w ? 1.f : it.canvas->ScaleFor(_width, _height);
    if (auto* img = dynamic_cast<Image*>(it.graphic))
      DrawImage(_painter, *img, *it.rect, it.alpha);
    else if (auto* txt = dynamic_cast<Text*>(it.graphic))
      DrawText(_painter, *txt, *it.rect, it.alpha, ppu);
  }
  if (began) _painter.End();
  if (rs.overlayVisible()) DrawOverlay(rs);
}

void UiSystem::DrawOverlay(RenderSystem& rs) {
  // This frame's draws are not counted yet: the last drawn frame's counts, this frame's time.
  RenderSystem::Stats s = rs.drawnStats();
  s.frameMs = rs.stats().frameMs;
  char line[160];
  std::string text;
  std::snprintf(line, sizeof line, "frame %.1f ms (%.0f fps)\n", static_cast<double>(s.frameMs),
                s.frameMs > 0 ? 1000.0 / static_cast<double>(s.frameMs) : 0.0);
  text += line;
  std::snprintf(line, sizeof line,
                "draw calls %d (interface %d)\ntriangles %d\nrenderers %d drawn, %d culled\n",
                s.drawCalls, s.uiDrawCalls, s.triangles, s.renderersDrawn, s.renderersCulled);
  text += line;
  for (auto& [name, v] : DebugCounters::All()) {
    // snprintf cuts what does not fit, so a very long counter name is shortened and does not
    // overrun the buffer.
    std::snprintf(line, sizeof line, "%s %g\n", name.c_str(), v);
    text += line;
  }
  // The overlay is laid out for a view 720 pixels high and scales with the height: at 1080 the
  // factor is 1.5 and the font 24 pixels.
  float scale = static_cast<float>(_height) / 720.f;
  Mat4 ortho =
      glm::ortho(0.f, static_cast<float>(_width), 0.f, static_cast<float>(_height), -1.f, 1.f);
  // Slot 1 keeps the overlay's vertices from replacing the interface's kept buffer, and the null
  // counter leaves the overlay's own draws out of the counts it shows.
  if (!_painter.Begin(ortho, false, nullptr, 1)) return;
  float w = 340 * scale,
        h = (22 * 5 + 22 * static_cast<float>(DebugCounters::All().size())) * scale;
  float top = static_cast<float>(_height) - 8 * scale;
  Vec3 box[4] = {{8 * scale, top - h, 0},
                 {8 * scale + w, top - h, 0},
                 {8 * scale + w, top, 0},
                 {8 * scale, top, 0}};
  // The backing goes in before the text, which has to lie over it.
  _painter.Quad(Texture::White()->glName(), box, Vec4(0, 0, 1, 1), Color(0, 0, 0, 0.6f));
  UiPainter::LabelStyle st;
  st.fontPixels = static_cast<int>(16 * scale);
  st.wrap = false;
  // Tags are off, so a counter name containing "<" is shown as it is. The rectangle is already in
  // pixels, hence the identity matrix and a k of 1.
  _painter.Label(RichText::Parse(text, Color(0.6f, 1, 0.6f, 1), false),
                 Vec4(16 * scale, top - h, w, h - 4 * scale), Mat4(1), 1, st);
  _painter.End();
}

}  // namespace vigil
