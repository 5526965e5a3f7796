#include "engine/spline/swept_surface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Newton steps on the curve parameter stop when a step moves the point less than this.
constexpr float kSettled = 1.0e-5f;
constexpr int kMostSteps = 8;
// Within this of a piece's end a point is still on it, so at a joint both pieces hold it.
constexpr float kJoint = 1.0e-3f;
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

float SweptSurface::SectionDistance2(std::size_t k, const glm::vec3& q) const {
  const Section& s = sections_[k];
  const glm::vec3 off = q - s.position;
  const glm::vec2 local(glm::dot(off, s.right), glm::dot(off, s.up));
  int edge = 0;
  const glm::vec2 c = NearestOnProfile(local, edge);
  return std::max(glm::dot(off, off) - glm::dot(local, local), 0.0f) + glm::dot(local - c, local - c);
}

bool SweptSurface::Nearest(const glm::vec3& meshPoint, float reach, SurfacePoint& out, int* hint) const {
  if (sections_.size() < 2 || profile_.size() < 2 || nodes_.size() < 2) return false;
  const glm::vec3 q = placed_ ? glm::vec3(fromMesh_ * glm::vec4(meshPoint, 1.0f)) : meshPoint;
  // The nearest section first: its profile line, measured in 3D. From the last search's, downhill
  // (a wheel moves a section or two a step); from scratch when that one is out of reach.
  const std::size_t count = sections_.size();
  const float spacing = glm::length(sections_[1].position - sections_[0].position);
  const float around = profileReach_ + reach + spacing;
  std::size_t nearest = count;
  float nearestD = std::numeric_limits<float>::max();
  if (hint && *hint >= 0 && static_cast<std::size_t>(*hint) < count) {
    nearest = static_cast<std::size_t>(*hint);
    nearestD = SectionDistance2(nearest, q);
    for (const int way : {-1, 1}) {
      for (std::size_t k = nearest; (way < 0 ? k > 0 : k + 1 < count);) {
        k = way < 0 ? k - 1 : k + 1;
        const float d = SectionDistance2(k, q);
        if (d >= nearestD) break;
        nearestD = d;
        nearest = k;
      }
    }
    if (nearestD > around * around) nearest = count;
  }
  if (nearest == count) {
    nearestD = std::numeric_limits<float>::max();
    for (std::size_t k = 0; k < count; ++k) {
      const glm::vec3 off = q - sections_[k].position;
      if (glm::dot(off, off) > around * around) continue;
      const float d = SectionDistance2(k, q);
      if (d < nearestD) {
        nearestD = d;
        nearest = k;
      }
    }
  }
  if (hint) *hint = nearest == count ? -1 : static_cast<int>(nearest);
  if (nearest == count) return false;
  const float lo = sections_[nearest > 0 ? nearest - 1 : 0].percent;
  const float hi = sections_[std::min(nearest + 1, count - 1)].percent;
  // Then the curve itself: Gauss-Newton steps on d/du |q - S(u, x(u))|^2 = 0, where S sweeps the
  // profile point nearest q in the section at u (its own optimum, so it is held while S is
  // differentiated along u), kept between the neighbouring sections. Near the surface the step
  // it leaves out is the surface's own bend times the distance, so a few steps settle it.
  float u = sections_[nearest].percent, at = u;
  glm::vec3 surface(0.0f), alongU(0.0f), across(0.0f), up(0, 1, 0);
  for (int step = 0; step < kMostSteps; ++step) {
    at = u;
    const CurveFrame f = EvaluateCurveFrame(nodes_, u);
    const glm::vec3 off = q - f.position;
    int edge = 0;
    const glm::vec2 c = NearestOnProfile({glm::dot(off, f.right), glm::dot(off, f.up)}, edge);
    const glm::vec2 e =
        profile_[static_cast<std::size_t>(edge) + 1] - profile_[static_cast<std::size_t>(edge)];
    surface = f.position + f.right * c.x + f.up * c.y;
    alongU = f.dPosition + f.dRight * c.x + f.dUp * c.y;
    across = f.right * e.x + f.up * e.y;
    up = f.up;
    const float speed2 = glm::dot(alongU, alongU);
    if (speed2 <= 0) break;
    const float next = std::clamp(u + glm::dot(q - surface, alongU) / speed2, lo, hi);
    const float moved = std::fabs(next - u) * std::sqrt(speed2);
    if (moved < kSettled) break;
    u = next;
  }
  // The face normal: square to the curve and to the profile edge, on the profile's ridden side.
  glm::vec3 face = glm::cross(alongU, across);
  if (glm::length(face) < 1e-12f) return false;
  face = glm::normalize(face);
  if (glm::dot(face, up) < 0) face = -face;
  // Past either end the piece holds nothing: pieces meet end to end (a road's pieces, the finish,
  // the next segment), and the one the wheel has reached holds it with its face. A wheel resting a
  // hair deep in one would meet the end of the next as an edge to climb, and the end of the last
  // as a step up where the road bends down.
  const glm::vec3 off = q - surface;
  const float beyond = glm::dot(off, glm::normalize(alongU));
  if ((at <= sections_.front().percent && beyond < -kJoint) ||
      (at >= sections_.back().percent && beyond > kJoint))
    return false;
  const float gap = glm::length(off);
  SurfacePoint s;
  s.point = surface;
  if (gap > 1e-5f && std::fabs(glm::dot(off, face)) < 0.999f * gap) {
    // Beside the deck: its side edge is nearest.
    s.normal = off / gap;
    s.distance = gap;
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
