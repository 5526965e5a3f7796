#include "game/camera/camera_clear_view.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace {

std::vector<FadesForCamera*>& Registry() {
  static std::vector<FadesForCamera*> all;
  return all;
}

void Forget(FadesForCamera* prop) {
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), prop), all.end());
}

// Slab test of the segment a + t (b - a), t in 0..1, against a box.
bool SegmentMeetsBox(const glm::vec3& a, const glm::vec3& b, const glm::vec3& lo, const glm::vec3& hi) {
  const glm::vec3 d = b - a;
  float enter = 0.0f, leave = 1.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-6f) {
      if (a[i] < lo[i] || a[i] > hi[i]) return false;
      continue;
    }
    float t0 = (lo[i] - a[i]) / d[i];
    float t1 = (hi[i] - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

const std::vector<FadesForCamera*>& FadesForCamera::all() { return Registry(); }

void FadesForCamera::OnEnable() {
  Forget(this);
  Registry().push_back(this);
}

void FadesForCamera::OnDisable() {
  Forget(this);
  // Back to whole, so a prop that leaves (a road destroyed, a pool reused) is never left faded.
  for (auto* r : sceneObject().GetComponentsInChildren<engine::MeshRenderer>(true)) r->fade = 1.0f;
}

FadesForCamera::~FadesForCamera() { Forget(this); }

void CameraClearView::Describe(engine::TypeBuilder& t) {
  t.Field("target", &CameraClearView::target);
  t.Field("fadedAlpha", &CameraClearView::fadedAlpha);
  t.Field("fadeSeconds", &CameraClearView::fadeSeconds);
  t.Field("recoverSeconds", &CameraClearView::recoverSeconds);
  t.Field("lineRadius", &CameraClearView::lineRadius);
  t.Field("screenShare", &CameraClearView::screenShare);
}

bool CameraClearView::AcrossTheLine(const glm::vec3& eye, const glm::vec3& to, const glm::vec3& boundsMin,
                                    const glm::vec3& boundsMax) const {
  const glm::vec3 grow(lineRadius);
  return SegmentMeetsBox(eye, to, boundsMin - grow, boundsMax + grow);
}

float CameraClearView::ShareOfView(const engine::Camera& camera, const glm::vec3& boundsMin,
                                   const glm::vec3& boundsMax) {
  const float w = static_cast<float>(camera.pixelWidth()), h = static_cast<float>(camera.pixelHeight());
  if (w <= 0 || h <= 0) return 0.0f;
  glm::vec2 lo(1e30f), hi(-1e30f);
  int behind = 0;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner(i & 1 ? boundsMax.x : boundsMin.x, i & 2 ? boundsMax.y : boundsMin.y,
                           i & 4 ? boundsMax.z : boundsMin.z);
    const glm::vec3 p = camera.WorldToScreenPoint(corner);
    if (p.z <= camera.nearClipPlane) {
      ++behind;
      continue;
    }
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
  }
  if (behind == 8) return 0.0f;
  if (behind > 0) return 1.0f;  // it reaches past the lens: the camera is inside or under it
  const glm::vec2 a = glm::clamp(lo, glm::vec2(0.0f), glm::vec2(w, h));
  const glm::vec2 b = glm::clamp(hi, glm::vec2(0.0f), glm::vec2(w, h));
  return std::max(0.0f, b.x - a.x) * std::max(0.0f, b.y - a.y) / (w * h);
}

void CameraClearView::OnLateUpdate() {
  const engine::Camera* camera = GetComponent<engine::Camera>();
  if (!target || !camera) return;
  const glm::vec3 eye = transform().position();
  const glm::vec3 to = target->position();
  const float dt = engine::Time::unscaledDeltaTime();
  const float range = 1.0f - fadedAlpha;
  const float out = fadeSeconds > 0.0f ? range * dt / fadeSeconds : range;
  const float back = recoverSeconds > 0.0f ? range * dt / recoverSeconds : range;
  for (FadesForCamera* prop : FadesForCamera::all()) {
    for (engine::MeshRenderer* r : prop->sceneObject().GetComponentsInChildren<engine::MeshRenderer>()) {
      const engine::Bounds b = r->worldBounds();
      if (AcrossTheLine(eye, to, b.min, b.max) || ShareOfView(*camera, b.min, b.max) > screenShare) {
        r->fade = std::max(fadedAlpha, r->fade - out);
      } else {
        r->fade = std::min(1.0f, r->fade + back);
      }
    }
  }
}
