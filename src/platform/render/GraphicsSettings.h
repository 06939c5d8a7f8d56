#pragma once
// The player's graphics settings, stored with the other settings (Prefs keys "GraphicsQuality"
// 0 low / 1 medium / 2 high, default medium; "BatterySaver" 0/1, default off), read by the
// renderer and the window every frame.
//   quality  render scale (3D drawn at this fraction of the screen, then scaled up; the
//            interface always at full resolution)           point lights a frame
//   low      0.75 x the screen's default scale (at least 0.5)  4
//   medium   the default: 3D pixels near a 1280x720 screen's    8
//            (min(1, sqrt(1280*720 / screen pixels)))
//   high     1 (every screen pixel)                             16
// Battery saver: frames paced at 30 a second (the simulation keeps its fixed steps; input is
// read every frame). `--render-scale F` (SetRenderScaleOverride) wins over the quality's scale.
namespace vigil {

class GraphicsSettings {
 public:
  enum class Quality { Low = 0, Medium = 1, High = 2 };
  static Quality quality();
  static void SetQuality(Quality q);
  static const char* QualityName(Quality q);  // "low", "medium", "high"
  static bool batterySaver();
  static void SetBatterySaver(bool on);

  // 0: none. Clamped to [0.25, 1].
  static void SetRenderScaleOverride(float scale);
  static float renderScaleOverride();

  // The scale the 3D is drawn at for a drawable of width x height pixels.
  static float RenderScale(int width, int height);
  static float DefaultRenderScale(int width, int height);
  static int PointLights();
  static int FrameCap(int normalCap);  // at most 30 in battery saver (0, uncapped, stays 0)
};

}  // namespace vigil
