#pragma once
// The interface: layout of every canvas, pointers (each finger and the mouse) given to the
// topmost widget under them, camera look from drags on the free screen, the script hooks, and
// drawing (called by the RenderSystem after the scene; works headless without drawing).
//
// Pointers: PointerDown/Move/Up in screen pixels (origin bottom-left), fed by the window, tests
// and scripts, and handled at once. On down, the topmost raycast-target graphic of the
// screen-space canvases under the pointer decides: its widget (the nearest Selectable on its
// object or above) is pressed, and every live component of the widget's object hears
// OnPointerDown; a graphic that is not interactable (a Selectable with interactable off, or a
// CanvasGroup with interactable off above it) swallows the pointer. No graphic: the pointer is
// a look drag through Input::AddLook (x: right drag = positive yaw, y: up drag = positive
// pitch), scaled to the screen so that a drag across its short side (the height of a landscape
// screen) is dragLookDegrees on every screen size and shape (the same pixels-per-degree on both
// axes): the same finger travel turns the same angle on a 16:9 and on a 20:9 phone.
//
// Panels (dump "ui.active"): names of active objects carrying a Canvas or a Panel, in scene
// order. Texts (dump "ui.texts"): label object name -> text of every active label (the first
// label wins when two share a name).
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/UiPainter.h"

namespace vigil {

class Camera;
class Canvas;
class Graphic;
class RectTransform;
class RenderSystem;
class Selectable;

// Takes pointers ahead of the widgets where it wants them (arranging the HUD's controls). A
// component, so that the UiSystem holds it by a weak handle.
class PointerGrabber : public Component {
 public:
  // A pointer going down at `position` (screen pixels): true takes it, and its moves and its lift
  // (or cancel) come here instead of to any widget.
  virtual bool GrabDown(int pointerId, const Vec2& position) = 0;
  virtual void GrabMove(int pointerId, const Vec2& position) = 0;
  virtual void GrabUp(int pointerId, const Vec2& position) = 0;
};

class UiSystem : public EngineSystem {
 public:
  explicit UiSystem(Engine& engine, int screenWidth = 1280, int screenHeight = 720);

  // The window's drawable size in pixels. The UI's screen is the game's view of it (GameView):
  // the whole window, or in a tall window the landscape band across its middle.
  void SetScreenSize(int width, int height);
  int screenWidth() const { return _width; }
  int screenHeight() const { return _height; }
  // A window pixel (bottom-left origin) in the UI's screen: what the window's pointers pass in;
  // and back.
  Vec2 FromWindow(const Vec2& windowPixels) const { return windowPixels - _viewOrigin; }
  Vec2 ToWindow(const Vec2& uiPixels) const { return uiPixels + _viewOrigin; }
  int windowWidth() const { return _windowWidth; }
  int windowHeight() const { return _windowHeight; }
  // Look degrees a drag of one pixel turns (dragLookDegrees over the screen's short side).
  float LookDegreesPerPixel() const;

  // ---- pointers (screen pixels, origin bottom-left) ----
  void PointerDown(int pointerId, const Vec2& position);
  void PointerMove(int pointerId, const Vec2& position);
  void PointerUp(int pointerId, const Vec2& position);
  void CancelAllPointers();  // lifts every pointer without clicking
  // The grabber asked first on every pointer down (nullptr: none).
  void SetPointerGrabber(PointerGrabber* grabber) { _grabber = Ref<Component>(grabber); }
  bool IsPointerDown(int pointerId) const;
  // The widget object a pointer going down here would press; nullptr for none (free screen or
  // swallowed).
  GameObject* WidgetAt(const Vec2& position);

  // ---- input script hooks ----
  // Pointer down and up on the active interactable widget whose object is named `objectName`
  // (the topmost when several). False + err when there is none.
  bool TapByName(const std::string& objectName, std::string& err);
  bool PressByName(const std::string& objectName, std::string& err);    // held until released
  bool ReleaseByName(const std::string& objectName, std::string& err);  // lifts over it: clicks
  // A finger pressed on the widget's centre, dragged across to `fraction` (0 left .. 1 right)
  // of its width at mid-height, and lifted there: how a player sets a slider.
  bool SlideByName(const std::string& objectName, float fraction, std::string& err);
  // A pointer pressed on the widget's centre, moved by (dx, dy) fractions of the screen's width
  // and height in a few steps, and lifted there (the script's `drag`).
  bool DragByName(const std::string& objectName, float dx, float dy, std::string& err);
  // Where a finger would go for the same acts (screen pixels): the centre of the widget a tap
  // by that name presses; the two ends of a slide; the on-screen joystick's centre, its radius
  // and dead zone (0..1 of the radius) when one is active and interactable; a point of free
  // screen where a finger starts a look drag, with room around it (nothing there: false).
  bool WidgetCenter(const std::string& objectName, Vec2& center, std::string& err);
  bool SlidePoints(const std::string& objectName, float fraction, Vec2& from, Vec2& to,
                   std::string& err);
  bool JoystickAt(Vec2& center, float& radiusPixels, float& deadZone);
  bool FreeSpot(Vec2& out);
  Json DumpActivePanels() const;
  Json DumpTexts() const;
  // Names of the interactable widgets (buttons, sliders, joystick) of screen-space canvases
  // that a tap can reach now, topmost first, each name once (`ui.buttons`).
  Json DumpButtons();
  // Pointers down now (`ui.fingers`): "count", and by what each holds, how many: the widget
  // object's name, "look" for a look drag, "none" for one that went down on a swallowing graphic
  // or whose widget is gone.
  Json DumpPointers() const;

  float dragLookDegrees = 100;  // look for a drag across the screen's short side, degrees

  // ---- drawing ----
  void Draw(RenderSystem& rs, Camera* camera, const Mat4& viewProj);
  void DrawOverlay(RenderSystem& rs);
  void ContextLost() { _painter.ForgetGl(); }
  // Low memory: the glyph caches and font faces go; labels raster them again when drawn.
  size_t ReleaseRebuildable() override { return _painter.ReleaseRebuildable(); }

  void SceneUnloading() override { CancelAllPointers(); }
  void ApplicationPause(bool paused) override {
    if (paused) CancelAllPointers();
  }

  // One graphic in draw order with what its ancestors give it.
  struct Item {
    Graphic* graphic;
    RectTransform* rect;
    Canvas* canvas;
    float alpha;
    bool interactable;  // false also while a group above guards against taps
    bool blocksRaycasts;
    bool guarded;  // a group above has only just appeared (CanvasGroup::tapGuard)
  };
  // Lays out every canvas and lists their graphics in draw order (world-space canvases first).
  std::vector<Item> Collect(Camera* camera = nullptr);

 private:
  struct Pointer {
    int id;
    Ref<GameObject> widget;
    bool look = false;
    Vec2 press{0}, last{0};
    bool grabbed = false;
  };
  struct Hit {
    GameObject* widget = nullptr;  // the object pressed
    Selectable* selectable = nullptr;
    bool interactable = false;
    bool any = false;  // some graphic took the pointer
  };
  Hit HitTest(const Vec2& position);
  static Hit Resolve(const Item& item);
  void PressWidget(Pointer& p, GameObject* widget, const Vec2& position);
  void ReleasePointer(size_t index, const Vec2& position, bool forceOver);
  Pointer* Find(int id);
  // `guarded` (optional) is set when a widget of that name is there but its overlay has only
  // just appeared.
  GameObject* FindNamedWidget(const std::string& name, Vec2& center, bool* guarded = nullptr);
  static std::string NoWidget(const std::string& name, bool guarded);  // the script's error
  PointerEventData EventFor(const Pointer& p, const Vec2& position) const;

  Engine& _engine;
  int _width, _height;
  Vec2 _viewOrigin{0};  // the UI screen's bottom-left corner in the window
  int _windowWidth = 1, _windowHeight = 1;
  std::vector<Pointer> _pointers;
  UiPainter _painter;
  Ref<Component> _grabber;
  PointerGrabber* grabber() const { return dynamic_cast<PointerGrabber*>(_grabber.get()); }
  int _nextScriptPointer = PointerEventData::kScript;
};

}  // namespace vigil
