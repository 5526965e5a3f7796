/*
 * Derives the view and projection matrices from the transform and the camera's fields on every
 * call, and uses them to convert points between world and screen. Nothing is cached, so a changed
 * field takes effect at once. Enabled cameras are kept in one shared list, in the order they were
 * enabled, from which the main camera is picked.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/static_reset.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {
// Built on first use, when it also registers a callback that empties it on a static reset.
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> cameras = [] {
    StaticResets::Add(&cameras, [] { cameras.clear(); });
    return std::vector<Camera*>{};
  }();
  return cameras;
}
}  // namespace

void Camera::Describe(TypeBuilder& t) {
  t.Name("Camera");
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("orthographic", &Camera::orthographic);
  t.Field("orthographicSize", &Camera::orthographicSize);
  t.Field("cullingMask", &Camera::cullingMask);
  t.Field("clearFlags", &Camera::clearFlags);
  t.Field("backgroundColor", &Camera::backgroundColor);
  t.Field("depthTextureMode", &Camera::depthTextureMode);
  t.Field("depth", &Camera::depth);
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

float Camera::aspect() const {
  const int h = pixelHeight();
  // A target without height counts as square, which avoids dividing by zero.
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

glm::mat4 Camera::cameraToWorldMatrix() const {
  // Position and rotation only: a scaled parent must not squash the view.
  const Transform& t = sceneObject().transform();
  glm::mat4 m = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // View space looks along -z and the transform along +z, so z is flipped.
  return m * glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
}

glm::mat4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

glm::mat4 Camera::projectionMatrix() const {
  const float a = aspect();
  // Near stays above zero and far beyond near, or the projection would divide by zero.
  const float n = std::max(nearClipPlane, 1e-4f);
  const float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    // Half the visible height: size 5 at aspect 1.5 shows an area 15 wide and 10 high.
    const float h = orthographicSize;
    return glm::ortho(-h * a, h * a, -h, h, n, f);
  }
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), a, n, f);
}

glm::mat4 Camera::GetGPUProjectionMatrix(const glm::mat4& projection, bool /*renderIntoTexture*/) {
  return projection;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
  glm::vec4 clip = projectionMatrix() * view;
  // A point in the camera's own plane has w of 0 under perspective; a tiny value avoids the
  // division by zero.
  if (clip.w == 0.0f) clip.w = 1e-6f;
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  // x and y are pixels counted from the ndc corner (-1, -1), so the centre of 1280x720 is (640,
  // 360). z is the distance in front of the camera, negative behind it.
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(pixelWidth()),
          (ndc.y * 0.5f + 0.5f) * static_cast<float>(pixelHeight()), -view.z};
}

// Inverse of WorldToScreenPoint: screen.z is the distance along the view direction, not along the
// ray.
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const glm::vec2 ndc{screen.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f,
                      screen.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f};
  const glm::mat4 invProj = glm::inverse(projectionMatrix());
  // A point on the view ray, then scaled out to the asked distance.
  glm::vec4 p = invProj * glm::vec4(ndc, -1.0f, 1.0f);
  p /= p.w;
  glm::vec3 view = glm::vec3(p);
  if (orthographic) {
    // Without perspective x and y do not depend on depth, so only z is set.
    view.z = -screen.z;
  } else if (view.z != 0.0f) {
    // With view.z at -0.5 and screen.z at 10 the factor is 20, which puts the point at z -10 on
    // the same ray.
    view *= screen.z / -view.z;
  }
  return glm::vec3(cameraToWorldMatrix() * glm::vec4(view, 1.0f));
}

// Does nothing when there is no current engine or it has no render system.
void Camera::Render() {
  if (Engine* e = Engine::TryCurrent()) {
    if (auto* rs = e->GetSystem<RenderSystem>()) rs->RenderCamera(*this);
  }
}

const std::vector<Camera*>& Camera::allCameras() { return Cameras(); }

// The first enabled camera with the tag wins; null when there is none.
Camera* Camera::main() {
  for (Camera* c : Cameras()) {
    if (c->CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

void Camera::OnEnable() {
  auto& c = Cameras();
  // The check keeps a camera from being listed twice.
  if (std::find(c.begin(), c.end(), this) == c.end()) c.push_back(this);
}

// The list holds plain pointers, so a dying camera must leave it. Removing one that is already
// gone changes nothing.
Camera::~Camera() { OnDisable(); }

void Camera::OnDisable() {
  auto& c = Cameras();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

}  // namespace engine
