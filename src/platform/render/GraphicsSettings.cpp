/*
 * Turns the stored quality and battery choices into the numbers a frame is drawn with: render
 * scale, point light count and frame cap. Only the scale override is held in memory, so a changed
 * preference shows at the next call. Without a preference store, reads give defaults and writes
 * are dropped.
 */
#include "platform/render/GraphicsSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/prefs/Prefs.h"

namespace vigil {

namespace {
constexpr const char* kQualityKey = "GraphicsQuality";
constexpr const char* kBatteryKey = "BatterySaver";
constexpr float kReferencePixels = 1280.f * 720.f;
float g_override = 0;
}  // namespace

GraphicsSettings::Quality GraphicsSettings::quality() {
  const int q = Prefs::HasStore() ? Prefs::GetInt(kQualityKey, 1) : 1;
  // A stored number outside 0..2, say 7, becomes the nearest declared quality, here High.
  return static_cast<Quality>(std::clamp(q, 0, 2));
}

void GraphicsSettings::SetQuality(Quality q) {
  if (Prefs::HasStore()) Prefs::SetInt(kQualityKey, static_cast<int>(q));
}

const char* GraphicsSettings::QualityName(Quality q) {
  switch (q) {
    case Quality::Low:
      return "low";
    case Quality::Medium:
      return "medium";
    case Quality::High:
      return "high";
  }
  return "medium";
}

bool GraphicsSettings::batterySaver() {
  return Prefs::HasStore() && Prefs::GetInt(kBatteryKey, 0) != 0;
}

void GraphicsSettings::SetBatterySaver(bool on) {
  if (Prefs::HasStore()) Prefs::SetInt(kBatteryKey, on ? 1 : 0);
}

void GraphicsSettings::SetRenderScaleOverride(float scale) {
  // 0.1 becomes 0.25 and 3 becomes 1; zero, a negative number or NaN fails the comparison and
  // clears the override.
  g_override = scale > 0 ? std::clamp(scale, 0.25f, 1.f) : 0;
}

float GraphicsSettings::renderScaleOverride() { return g_override; }

float GraphicsSettings::DefaultRenderScale(int width, int height) {
  const float pixels =
      static_cast<float>(std::max(width, 1)) * static_cast<float>(std::max(height, 1));
  // The scale applies to each axis, hence the root: 2560x1440 has four times the reference pixels
  // and gives 0.5.
  return std::min(1.f, std::sqrt(kReferencePixels / pixels));
}

float GraphicsSettings::RenderScale(int width, int height) {
  if (g_override > 0) return g_override;
  const float def = DefaultRenderScale(width, height);
  switch (quality()) {
    case Quality::Low:
      // 1920x1080 gives 0.667 x 0.75 = 0.5; larger screens stay at that floor.
      return std::max(0.5f, def * 0.75f);
    case Quality::Medium:
      return def;
    case Quality::High:
      return 1;
  }
  return def;
}

int GraphicsSettings::PointLights() {
  switch (quality()) {
    case Quality::Low:
      return 4;
    case Quality::Medium:
      return 8;
    case Quality::High:
      return 16;
  }
  return 8;
}

int GraphicsSettings::FrameCap(int normalCap) {
  if (!batterySaver()) return normalCap;
  return normalCap <= 0 ? normalCap : std::min(normalCap, 30);  // uncapped runs stay so
}

}  // namespace vigil
