/*
 * Picks the camera to draw with and converts between world points and screen pixels. Both
 * conversions go through viewProjection, so projectionMatrix and viewMatrix set the conventions
 * for each direction, and a round trip needs the same width and height. The lookups search the
 * engine's cameras on every call and keep nothing between calls.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace vigil {

Camera* Camera::main() {
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  for (Camera* c : e->FindObjectsOfType<Camera>()) {
    if (c->CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

Camera* Camera::current() {
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  Camera* best = nullptr;
  for (Camera* c : e->FindObjectsOfType<Camera>()) {
    // The strict > keeps the earlier camera on a tie unless only the later one is tagged: depths
    // 0, 0 (tagged), 0 pick the second.
    if (!best || c->depth > best->depth ||
        (c->depth == best->depth && c->CompareTag("MainCamera") &&
         !best->CompareTag("MainCamera"))) {
      best = c;
    }
  }
  return best;
}

Mat4 Camera::projectionMatrix(float aspect) const {
  // The projection needs 0 < near < far; fields of 0 and 0 become 0.001 and 0.002.
  float n = std::max(nearClipPlane, 1e-3f);
  float f = std::max(farClipPlane, n + 1e-3f);
  return glm::perspective(glm::clamp(fieldOfView, 1.f, 179.f) * math::kDeg2Rad,
                          aspect > 0 ? aspect : 1.f, n, f);
}

Mat4 Camera::viewMatrix() const {
  // Our camera looks down its +Z; GL's eye space looks down -Z, so mirror Z after the inverse.
  Mat4 flip = glm::scale(Mat4(1), Vec3(1, 1, -1));
  Transform& t = transform();
  // Scale is left out, so a scaled transform does not stretch the view.
  Mat4 camToWorld = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return flip * glm::inverse(camToWorld);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, int w, int h) const {
  float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.f;
  Vec4 clip = viewProjection(aspect) * Vec4(world, 1);
  float dist = glm::dot(world - transform().position(), transform().forward());
  // A point in the camera's own plane has w near 0 and no pixel. One behind has negative w and
  // comes out mirrored, so callers must test z before using x and y.
  if (std::abs(clip.w) < 1e-6f) return {0, 0, dist};
  Vec3 ndc = Vec3(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(w),
          (ndc.y * 0.5f + 0.5f) * static_cast<float>(h), dist};
}

Ray Camera::ScreenPointToRay(const Vec2& px, int w, int h) const {
  float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.f;
  Mat4 inv = glm::inverse(viewProjection(aspect));
  Vec2 ndc(px.x / static_cast<float>(std::max(w, 1)) * 2 - 1,
           px.y / static_cast<float>(std::max(h, 1)) * 2 - 1);
  // Unprojects the pixel at the near (-1) and far (1) depths, so the ray starts on the near plane,
  // not at the camera.
  Vec4 a = inv * Vec4(ndc, -1, 1), b = inv * Vec4(ndc, 1, 1);
  Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
  return {pa, glm::normalize(pb - pa)};
}

void Camera::Reflect(ClassBuilder& b) {
  b.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth)
      .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace vigil
