/*
 * Builds a fresh snapshot of the screen on each call, in three passes. Visible UI graphics are
 * gathered by object name, then each widget kept is hit tested at its centre, and last the enemies
 * are projected through the current camera. With no camera the list of people stays empty.
 */
#include "play/Screen.h"

#include "game/combat/Enemy.h"
#include "game/combat/FightController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace vigil::play {

namespace {

Widget Place(const RectTransform& rt) {
  const RectTransform::Rect r = rt.screenRect();
  Widget w;
  w.center = r.center();
  w.size = {r.width, r.height};
  w.rotation = rt.transform().localEulerAngles().z;
  return w;
}

bool OnScreen(const Vec2& p, int w, int h) {
  return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(w) && p.y <= static_cast<float>(h);
}

}  // namespace

Screen LookAtScreen(UiSystem& ui) {
  Screen s;
  s.width = ui.screenWidth();
  s.height = ui.screenHeight();
  for (const UiSystem::Item& item : ui.Collect()) {
    if (item.canvas->renderMode != Canvas::RenderMode::ScreenSpace || item.alpha <= 0.01f) continue;
    if (item.graphic->color.a <= 0.01f) continue;
    GameObject& go = item.graphic->gameObject();
    const std::string& name = go.name();
    Widget w = Place(*item.rect);
    // A widget is judged by its centre: one that only pokes in from the edge is dropped, along
    // with its text and fill.
    if (!OnScreen(w.center, s.width, s.height)) continue;
    if (auto* text = dynamic_cast<Text*>(item.graphic)) {
      if (!text->text().empty()) s.texts[name] = text->text();
    }
    if (auto* image = dynamic_cast<Image*>(item.graphic)) {
      // The name must end in Fill and have something before it: EnemyHealthBarFill is recorded, a
      // bare Fill is not.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, "Fill") == 0)
        s.fills[name] = image->fillAmount();
    }
    if (name == "ThugIcon") s.thugIcons.push_back(w);
    if (name == "MissionIcon") s.missionIcons.push_back(w);
    if (name == "HeroIcon") s.heroIcon = w;
    // Drawn later is drawn on top: the last of a name is the one seen.
    s.widgets[name] = w;
  }
  for (auto& [name, w] : s.widgets) {
    GameObject* hit = ui.WidgetAt(w.center);
    // Names are compared, not objects, so a widget whose centre is covered by something of another
    // name is shown but cannot be tapped.
    w.reachable = hit && hit->name() == name;
  }
  if (Camera* cam = Camera::current()) {
    for (Enemy* e : Engine::Current().FindObjectsOfType<Enemy>()) {
      const Vec3 body = e->transform().position() + Vec3(0, 1, 0);
      const Vec3 p = cam->WorldToScreenPoint(body, s.width, s.height);
      // The depth test drops bodies behind the camera or almost touching it, whose projected point
      // could still fall inside the screen.
      if (p.z <= 0.2f || !OnScreen(Vec2(p), s.width, s.height)) continue;
      Person person;
      person.pixel = Vec2(p);
      person.depth = p.z;
      person.hostile = true;
      person.down = e->Dead;
      if (FightController* f = e->FightController.get())
        person.punching = f->CurrentState() == FighterStates::Attacking;
      s.people.push_back(person);
    }
    // The player takes the first standing person in this list as his opponent or target, so the
    // nearest must come first.
    std::sort(s.people.begin(), s.people.end(),
              [](const Person& a, const Person& b) { return a.depth < b.depth; });
  }
  return s;
}

}  // namespace vigil::play
