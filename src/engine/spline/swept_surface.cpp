#include "engine/spline/swept_surface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Newton steps on the curve parameter stop when a step moves the point less than this.
constexpr float kSettled = 1.0e-5f;
constexpr int kMostSteps = 8;
}  // namespace

SweptSurface::SweptSurface(std::vector<SplineNode> nodes, std::vector<glm::vec2> profile,
                           std::vector<Section> sections, const glm::mat4& toMesh)
    : nodes_(std::move(nodes)),
      profile_(std::move(profile)),
      sections_(std::move(sections)),
      toMesh_(toMesh),
      fromMesh_(glm::inverse(toMesh)),
      placed_(toMesh != glm::mat4(1.0f)) {
  for (const glm::vec2& v : profile_) profileReach_ = std::max(profileReach_, glm::length(v));
}

std::shared_ptr<const ExactSurface> SweptSurface::Placed(const glm::mat4& toMesh) const {
  const glm::mat3 basis(toMesh);
  const glm::mat3 square = glm::transpose(basis) * basis;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (std::fabs(square[i][j] - (i == j ? 1.0f : 0.0f)) > 1e-4f) return nullptr;
    }
  }
  return std::make_shared<SweptSurface>(nodes_, profile_, sections_, toMesh * toMesh_);
}

SweptSurface::Frame SweptSurface::FrameAt(float percent) const {
  const SplineSample s = EvaluateCurve(nodes_, percent);
  // As the sweep places its profile: right from the sample's up and tangent.
  return {s.position, glm::normalize(glm::cross(s.up, s.tangent)), s.up};
}

glm::vec2 SweptSurface::NearestOnProfile(const glm::vec2& q, int& edge) const {
  float best = std::numeric_limits<float>::max();
  glm::vec2 out = profile_.front();
  edge = 0;
  for (std::size_t i = 0; i + 1 < profile_.size(); ++i) {
    const glm::vec2 a = profile_[i], ab = profile_[i + 1] - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec2 c = a + ab * t;
    const float d = glm::dot(q - c, q - c);
    if (d < best) {
      best = d;
      out = c;
      edge = static_cast<int>(i);
    }
  }
  return out;
}

bool SweptSurface::Nearest(const glm::vec3& meshPoint, float reach, SurfacePoint& out) const {
  if (sections_.size() < 2 || profile_.size() < 2 || nodes_.size() < 2) return false;
  const glm::vec3 q = placed_ ? glm::vec3(fromMesh_ * glm::vec4(meshPoint, 1.0f)) : meshPoint;
  // The nearest section first: its profile line, measured in 3D.
  const float spacing = glm::length(sections_[1].position - sections_[0].position);
  const float around = profileReach_ + reach + spacing;
  std::size_t nearest = sections_.size();
  float nearestD = std::numeric_limits<float>::max();
  for (std::size_t k = 0; k < sections_.size(); ++k) {
    const Section& s = sections_[k];
    const glm::vec3 off = q - s.position;
    const float d2 = glm::dot(off, off);
    if (d2 > around * around) continue;
    int edge = 0;
    const glm::vec2 local(glm::dot(off, s.right), glm::dot(off, s.up));
    const glm::vec2 c = NearestOnProfile(local, edge);
    const float along2 = std::max(d2 - glm::dot(local, local), 0.0f);
    const float d = along2 + glm::dot(local - c, local - c);
    if (d < nearestD) {
      nearestD = d;
      nearest = k;
    }
  }
  if (nearest == sections_.size()) return false;
  const float lo = sections_[nearest > 0 ? nearest - 1 : 0].percent;
  const float hi = sections_[std::min(nearest + 1, sections_.size() - 1)].percent;
  // Then the curve itself: Newton steps on d/du |q - S(u, x(u))|^2 = 0, where S sweeps the
  // profile point nearest q in the section at u (its own optimum, so it is held while the
  // derivatives along u are taken), kept between the neighbouring sections.
  float u = sections_[nearest].percent;
  const float h = std::max((hi - lo) * 0.01f, 1.0e-6f);
  glm::vec3 surface(0.0f), alongU(0.0f), across(0.0f);
  for (int step = 0; step < kMostSteps; ++step) {
    const Frame f = FrameAt(u);
    const glm::vec3 off = q - f.position;
    int edge = 0;
    const glm::vec2 c = NearestOnProfile({glm::dot(off, f.right), glm::dot(off, f.up)}, edge);
    const glm::vec2 e =
        profile_[static_cast<std::size_t>(edge) + 1] - profile_[static_cast<std::size_t>(edge)];
    surface = f.position + f.right * c.x + f.up * c.y;
    across = f.right * e.x + f.up * e.y;
    const Frame fa = FrameAt(std::max(u - h, 0.0f)), fb = FrameAt(std::min(u + h, 1.0f));
    const float span = std::min(u + h, 1.0f) - std::max(u - h, 0.0f);
    const glm::vec3 sa = fa.position + fa.right * c.x + fa.up * c.y;
    const glm::vec3 sb = fb.position + fb.right * c.x + fb.up * c.y;
    alongU = (sb - sa) / span;
    const glm::vec3 bend = (sb - 2.0f * surface + sa) / (0.25f * span * span);
    const float slope = glm::dot(q - surface, alongU);
    float curve = glm::dot(alongU, alongU) - glm::dot(q - surface, bend);
    if (curve < 0.1f * glm::dot(alongU, alongU)) curve = glm::dot(alongU, alongU);  // not convex here
    if (curve <= 0) break;
    const float next = std::clamp(u + slope / curve, lo, hi);
    const float moved = std::fabs(next - u) * glm::length(alongU);
    u = next;
    if (moved < kSettled) break;
  }
  // The face normal: square to the curve and to the profile edge, on the profile's ridden side.
  glm::vec3 face = glm::cross(alongU, across);
  if (glm::length(face) < 1e-12f) return false;
  face = glm::normalize(face);
  const Frame f = FrameAt(u);
  if (glm::dot(face, f.up) < 0) face = -face;
  // Past either end, the end's edge is nearest, but it pushes along the surface's normal there:
  // pieces meet end to end (a road's pieces, the finish, the next segment), and a wheel resting
  // on one, a hair deep, would otherwise meet the next one's end as a step to climb. Measured to
  // the edge itself, the end is never nearer than the piece it meets, so a kink at a joint adds
  // no bump.
  const glm::vec3 tangent = glm::normalize(alongU);
  const glm::vec3 off = q - surface;
  const float beyond = glm::dot(off, tangent);
  const bool pastEnd =
      (u <= sections_.front().percent && beyond < 0) || (u >= sections_.back().percent && beyond > 0);
  const glm::vec3 square = pastEnd ? off - tangent * beyond : off;  // in the section's plane
  const float gap = glm::length(square);
  const bool onFace = gap <= 1e-5f || std::fabs(glm::dot(square, face)) >= 0.999f * gap;
  SurfacePoint s;
  s.point = surface;
  if (pastEnd && onFace && glm::dot(square, face) >= 0) {
    s.normal = face;
    s.distance = glm::length(off);
  } else if (pastEnd || !onFace) {
    // Beside the deck, or under an end: its edge is nearest.
    s.normal = glm::length(off) > 1e-6f ? off / glm::length(off) : face;
    s.distance = glm::length(off);
  } else {
    s.normal = face;
    s.distance = glm::dot(off, face);
  }
  if (std::fabs(s.distance) > reach) return false;
  if (placed_) {
    s.point = glm::vec3(toMesh_ * glm::vec4(s.point, 1.0f));
    s.normal = glm::normalize(glm::vec3(toMesh_ * glm::vec4(s.normal, 0.0f)));
  }
  out = s;
  return true;
}

}  // namespace engine
