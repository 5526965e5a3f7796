/*
 * Fades meshes that hide the target from the camera and brings them back once they are clear. Each
 * enabled prop puts itself on one shared list and takes a snapshot of its meshes. After the
 * frame's movement the camera component walks that list, tests each mesh's world box against the
 * line to the target and against its share of the picture, then moves the mesh's fade one step
 * down or up. The fade reached so far is kept on the renderer itself, so a change of direction
 * halfway continues from there.
 */
#include "game/camera/camera_clear_view.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace {

// The list holds raw pointers, so a prop must be off it before it dies; OnDisable and the
// destructor both see to that.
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
  // The stretch of t inside every slab tested so far. Along x from 0 to 10, a box spanning 4..6
  // narrows it to 0.4..0.6; once it is empty the segment misses.
  float enter = 0.0f, leave = 1.0f;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this slab the division below would blow up, and the segment is either between
    // the two planes all along or never.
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
  // Removing first keeps a prop from being listed twice.
  Forget(this);
  Registry().push_back(this);
  renderers_.clear();
  for (auto* r : sceneObject().GetComponentsInChildren<engine::MeshRenderer>(true))
    renderers_.emplace_back(r);
}

void FadesForCamera::OnDisable() {
  Forget(this);
  // Back to whole, so a prop that leaves (a road destroyed, a pool reused) is never left faded.
  for (const auto& r : renderers_) {
    if (r) r->fade = 1.0f;
  }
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

float CameraClearView::ShareOfView(const glm::mat4& viewProjection, const glm::vec3& boundsMin,
                                   const glm::vec3& boundsMax) {
  // Starts inside out so the corners can widen it. A box wholly off to the right, x 2..3, gives 1
  // and 3, which both clamp to 1: no width, no share.
  glm::vec2 lo(1.0f), hi(-1.0f);
  int behind = 0;
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: 5 is max x, min y, max z.
    const glm::vec4 corner(i & 1 ? boundsMax.x : boundsMin.x, i & 2 ? boundsMax.y : boundsMin.y,
                           i & 4 ? boundsMax.z : boundsMin.z, 1.0f);
    const glm::vec4 clip = viewProjection * corner;
    if (clip.w <= 1e-4f) {
      ++behind;
      continue;
    }
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    lo = glm::min(lo, ndc);
    hi = glm::max(hi, ndc);
  }
  if (behind == 8) return 0.0f;
  if (behind > 0) return 1.0f;  // it reaches past the lens: the camera is inside or under it
  const glm::vec2 a = glm::clamp(lo, glm::vec2(-1.0f), glm::vec2(1.0f));
  const glm::vec2 b = glm::clamp(hi, glm::vec2(-1.0f), glm::vec2(1.0f));
  // The picture is 2 by 2 in these coordinates, hence the 4: a box from -0.5 to 0.5 both ways
  // covers 0.25.
  return std::max(0.0f, b.x - a.x) * std::max(0.0f, b.y - a.y) / 4.0f;
}

void CameraClearView::OnLateUpdate() {
  const engine::Camera* camera = GetComponent<engine::Camera>();
  if (!target || !camera) return;
  const glm::vec3 eye = transform().position();
  const glm::vec3 to = target->position();
  const glm::mat4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
  // A box this many times its own size away fills too little of the picture to matter.
  const float farFactor = 1.2f / std::sqrt(std::max(screenShare, 1e-4f));
  const float dt = engine::Time::unscaledDeltaTime();
  const float range = 1.0f - fadedAlpha;
  // Fade per frame. With the default settings at 60 frames a second this is about 0.27, so three
  // frames to fade, against 0.044 and 18 frames to recover. A time of zero takes the whole range
  // in one step.
  const float out = fadeSeconds > 0.0f ? range * dt / fadeSeconds : range;
  const float back = recoverSeconds > 0.0f ? range * dt / recoverSeconds : range;
  for (FadesForCamera* prop : FadesForCamera::all()) {
    for (const engine::Ref<engine::MeshRenderer>& ref : prop->renderers()) {
      engine::MeshRenderer* r = ref.get();
      if (!r) continue;
      const engine::Bounds b = r->worldBounds();
      const float size = glm::length(b.max - b.min);
      // Spares distant boxes the corner projection: at a share of 0.15 the factor is about 3.1, so
      // a box with a 10 unit diagonal is measured within 31 units.
      const bool near = glm::distance(b.center(), eye) < size * farFactor;
      const bool inTheWay = AcrossTheLine(eye, to, b.min, b.max) ||
                            (near && ShareOfView(viewProjection, b.min, b.max) > screenShare);
      r->fade = inTheWay ? std::max(fadedAlpha, r->fade - out) : std::min(1.0f, r->fade + back);
    }
  }
}
