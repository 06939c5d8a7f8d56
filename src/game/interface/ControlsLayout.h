#pragma once
// Where the HUD's on-screen controls sit, as the player arranged them, and the look-drag
// sensitivity. Scene data names the objects of each control (the first a widget, the rest
// following it: highlight rings); their scene positions are the default layout.
//
// A control's place: the screen corner it keeps to (`anchor`, each axis 0 or 1), the offset of
// its centre from that corner and a size factor (MinScale..MaxScale), in canvas units, so a
// control keeps its distance to the nearest edges when the screen's shape changes. Controls shown
// together (walking: stick, fly, aim, fight, pause; aiming: stick, aim, hook, pause; fighting:
// steps, block, attack and the Fixed ones), and those of modes one tap apart (walking and aiming,
// walking and fighting), never overlap, and none leaves the screen: every time the layout or the
// screen's size changes, places are fitted (Fit) before they are applied.
//
// Stored with the settings: "ControlsLayout" (a string, one "name ax ay ox oy scale" entry per
// moved control, ';' between) and "LookSensitivity" (0..1; 0.5 is the default drag scale, 0 half
// of it, 1 twice). A stored layout that does not read is logged and the default is used.
//
// Arrange mode (BeginArrange, from the settings panel): the HUD shows one set of controls at a
// time over the stopped game; a finger drags a control, a second finger on the same control
// pinches it bigger or smaller, Smaller/Bigger resize the last one touched, Mirror swaps left
// and right for left-handed play, Reset goes back to the default, Done stores and returns to the
// settings panel.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneSingleton.h"
#include "platform/ui/UiSystem.h"

namespace vigil {

class Button;
class ClassBuilder;
class GameObject;
class Text;

class ControlsLayout : public PointerGrabber, public SceneSingleton<ControlsLayout> {
 public:
  enum class Control { Stick, Fly, Aim, Hook, Fight, Attack, Block, Steps, Pause };
  static constexpr int ControlCount = 9;
  static const char* ControlName(Control c);  // "stick", "fly", ... (the stored names)

  struct Place {
    Vec2 anchor{0};  // 0 or 1 each
    Vec2 offset{0};  // centre from the anchor corner, canvas units
    float scale = 1;
    bool operator==(const Place&) const = default;
  };
  // A control's rectangle on a canvas of `canvas` units: centre and size.
  struct Box {
    Vec2 centre{0}, size{0};
    bool everyMode =
        false;  // a fixed box: kept clear by every control (else by walking and fighting)
  };

  // ---- the layout, without any scene (tests, the stored form) ----
  // Moves and shrinks places until no two controls kept apart (KeptApart) overlap (with Gap
  // between them) and all lie inside `canvas`; `pinned` (or -1) moves last. `sizes`: each control's
  // size at scale 1. `fixed`: boxes that stay where they are: the fighting and walking controls
  // keep clear of them, and every control of those marked everyMode. True when that succeeded;
  // false: `places` are the default's fit instead.
  static bool Fit(std::array<Place, ControlCount>& places,
                  const std::array<Vec2, ControlCount>& sizes,
                  const std::array<Place, ControlCount>& defaults, const std::vector<Box>& fixed,
                  const Vec2& canvas, int pinned, float minScale, float maxScale);
  static Box BoxOf(const Place& p, const Vec2& size, const Vec2& canvas);
  // Re-anchors a place to the corner nearest its centre (same box).
  static Place Reanchored(const Place& p, const Vec2& canvas);
  static Place Mirrored(const Place& p);
  // Whether two controls may never share a spot: both shown in one mode, or in two modes a tap
  // leads between (a finger held through the change).
  static bool KeptApart(Control a, Control b);
  // The stored string of the places that differ from `defaults`; Parse: false + err on a
  // malformed one (nothing of it taken).
  static std::string Format(const std::array<Place, ControlCount>& places,
                            const std::array<Place, ControlCount>& defaults);
  static bool Parse(const std::string& text, std::array<Place, ControlCount>& places,
                    std::string& err);
  // Look sensitivity 0..1 to the interface's degrees for a drag across the screen's width.
  static float LookDegrees(float sensitivity);

  // ---- the component ----
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  void BeginArrange();
  void NextSet();
  void Smaller();
  void Bigger();
  void Mirror();
  void ResetLayout();
  void EndArrange();
  bool arranging() const { return _arranging; }
  int arrangedSet() const { return _set; }     // 0 walking, 1 aiming, 2 fighting
  void SetLookSensitivity(float sensitivity);  // stores and applies it
  static float StoredLookSensitivity();
  const std::array<Place, ControlCount>& places() const { return _places; }
  // The places as fitted to the screen now (what the HUD shows).
  const std::array<Place, ControlCount>& shownPlaces() const { return _shown; }

  bool GrabDown(int pointerId, const Vec2& position) override;
  void GrabMove(int pointerId, const Vec2& position) override;
  void GrabUp(int pointerId, const Vec2& position) override;

  static void Reflect(ClassBuilder& b);

  // Scene data: each control's objects, its widget first.
  std::vector<Ref<GameObject>> Stick, Fly, Aim, Hook, Fight, Attack, Block, Steps, Pause;
  std::vector<Ref<GameObject>> Fixed;    // controls that stay put (the end-fight button)
  std::vector<Ref<GameObject>> Keepout;  // what no control may cover (the minimap, the hero's bars)
  Ref<GameObject> Hud;                   // the HUD canvas
  Ref<GameObject> SettingsPanel;         // shown again when arranging ends
  Ref<GameObject> ArrangePanel;          // the arrange mode's bar
  Ref<Text> SetLabel;                    // the set being arranged
  Ref<GameObject> NoFightGroup, CommonGroup, AimGroup, FightGroup;
  float MinScale = 0.7f;
  float MaxScale = 1.5f;
  float ScaleStep = 0.1f;

  static constexpr float Gap = 0;  // canvas units kept between two controls (touching is apart)
  static constexpr const char* LayoutKey = "ControlsLayout";
  static constexpr const char* SensitivityKey = "LookSensitivity";

 private:
  struct Member {
    Ref<GameObject> object;
    Vec2 rel{0};   // centre from the control's centre at scale 1
    Vec2 size{0};  // at scale 1
  };
  std::vector<Ref<GameObject>>& Objects(Control c);
  Vec2 CanvasSize() const;
  void Refit(int pinned);
  void Apply();
  void Store();
  void ShowSet();
  int ControlAt(const Vec2& pixel) const;

  std::array<std::vector<Member>, ControlCount> _members;
  std::array<Vec2, ControlCount> _sizes{};
  std::array<Place, ControlCount> _defaults{}, _places{}, _shown{};
  std::vector<Box> _fixedBoxes;
  Vec2 _canvas{0};
  bool _arranging = false;
  int _set = 0;
  int _selected = -1;
  struct Grab {
    int pointer;
    int control;
    Vec2 last;
  };
  std::vector<Grab> _grabs;
  std::array<bool, 5> _groupsWere{};  // HUD, no-fight, common, aim, fight before arranging
};

}  // namespace vigil
