/*
 * Runs a smooth cubic Bezier curve through a list of nodes and finds points on it by percent, by
 * distance or by nearness to a point. Percent is shared out evenly among the segments, whatever
 * their lengths, so a table of samples links it to distance and gives Project its first guess.
 * Positions and frames are computed from the nodes on each call, but distances come from the
 * table, which is built on first use and then kept. Code that edits the nodes in place must
 * therefore call Rebuild.
 */
#include "engine/spline/spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/euler.h"

namespace engine {

void Spline::Describe(TypeBuilder& t) {
  t.Name("Spline");
  t.Field("nodes", &Spline::nodes);
  t.Field("samplesPerSegment", &Spline::samplesPerSegment);
}

void Spline::SetNodes(std::vector<SplineNode> newNodes) {
  nodes = std::move(newNodes);
  Rebuild();
}

void Spline::OnEnable() { Rebuild(); }

// The table is rebuilt before the event is raised, so listeners can ask for lengths and samples of
// the new curve straight away.
void Spline::Rebuild() {
  built_ = false;
  EnsureBuilt();
  rebuilt_.Raise();
}

namespace {

// The Bezier control points of segment `i` of the curve through `nodes`.
void CurveSegment(const std::vector<SplineNode>& nodes, int i, glm::vec3 p[4]) {
  const int n = static_cast<int>(nodes.size());
  auto node = [&](int k) -> const SplineNode& {
    // Past either end the end node stands in for the missing neighbour, so the automatic tangent
    // there spans one gap instead of two.
    return nodes[static_cast<std::size_t>(std::clamp(k, 0, n - 1))];
  };
  // A direction point on the node itself means "choose for me": a Catmull-Rom-like tangent.
  auto out = [&](int k) {
    const SplineNode& s = node(k);
    if (glm::length(s.direction - s.position) > 1e-6f) return s.direction;
    return s.position + (node(k + 1).position - node(k - 1).position) / 6.0f;
  };
  p[0] = node(i).position;
  p[1] = out(i);
  p[3] = node(i + 1).position;
  // The handle arriving at a node mirrors the one leaving it, so direction and speed carry over
  // from one segment to the next. With automatic nodes at x = 0, 6 and 12, out(0) is 0 + 6/6 = 1
  // and out(1) is 6 + 12/6 = 8, so segment 0 has the control points 0, 1, 2 * 6 - 8 = 4 and 6.
  p[2] = 2.0f * p[3] - out(i + 1);
}

}  // namespace

void Spline::Segment(int i, glm::vec3 p[4]) const { CurveSegment(nodes, i, p); }

// Works from the nodes alone and leaves the sample's distance at its default; the Spline methods
// that know the table fill it in.
SplineSample EvaluateCurve(const std::vector<SplineNode>& nodes, float percent) {
  SplineSample s;
  s.percent = std::clamp(percent, 0.0f, 1.0f);
  if (nodes.empty()) return s;
  if (nodes.size() == 1) {
    s.position = nodes[0].position;
    s.up = glm::normalize(nodes[0].up);
    s.rotation = LookRotation(s.tangent, s.up);
    return s;
  }
  const int segs = static_cast<int>(nodes.size()) - 1;
  const float f = s.percent * static_cast<float>(segs);
  // With four nodes there are three segments: percent 0.5 gives f = 1.5, the middle of segment 1.
  // Percent 1 gives f = 3, which the min turns into the end of segment 2 (t = 1) rather than a
  // segment that does not exist.
  const int i = std::min(static_cast<int>(f), segs - 1);
  const float t = f - static_cast<float>(i);
  glm::vec3 p[4];
  CurveSegment(nodes, i, p);
  const float u = 1 - t;
  s.position = u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
  glm::vec3 d = 3 * u * u * (p[1] - p[0]) + 6 * u * t * (p[2] - p[1]) + 3 * t * t * (p[3] - p[2]);
  // The derivative vanishes where control points coincide. The chord, then a fixed axis, stands in
  // so that normalize has a length to divide by.
  if (glm::length(d) < 1e-9f) d = p[3] - p[0];
  if (glm::length(d) < 1e-9f) d = {0, 0, 1};
  s.tangent = glm::normalize(d);
  glm::vec3 up =
      glm::mix(nodes[static_cast<std::size_t>(i)].up, nodes[static_cast<std::size_t>(i) + 1].up, t);
  if (glm::length(up) < 1e-6f) up = {0, 1, 0};
  // Up at right angles to the tangent, as near the nodes' up as the curve allows.
  glm::vec3 right = glm::cross(up, s.tangent);
  // An up along the tangent gives no right. The Z axis is tried in its place, and if the tangent
  // runs along Z as well, right is simply X.
  if (glm::length(right) < 1e-6f) right = glm::cross(glm::vec3(0, 0, 1), s.tangent);
  if (glm::length(right) < 1e-6f) right = {1, 0, 0};
  s.up = glm::normalize(glm::cross(s.tangent, glm::normalize(right)));
  s.rotation = LookRotation(s.tangent, s.up);
  return s;
}

SplineSample Spline::Make(float percent) const { return EvaluateCurve(nodes, percent); }

namespace {

// Derivatives are by percent over the whole curve, not by the segment's t. As t runs n times as
// fast as percent, the first is multiplied by n and the second by n squared: 4 and 16 for four
// segments. Needs at least two nodes, or the segment index would be negative; callers check that.
void CurveDerivatives(const std::vector<SplineNode>& nodes, float percent, int& segment, float& t,
                      glm::vec3& point, glm::vec3& first, glm::vec3& second) {
  const int segs = static_cast<int>(nodes.size()) - 1;
  const float f = std::clamp(percent, 0.0f, 1.0f) * static_cast<float>(segs);
  segment = std::min(static_cast<int>(f), segs - 1);
  t = f - static_cast<float>(segment);
  glm::vec3 p[4];
  CurveSegment(nodes, segment, p);
  const float u = 1 - t;
  point = u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
  const float n = static_cast<float>(segs);
  first = (3 * u * u * (p[1] - p[0]) + 6 * u * t * (p[2] - p[1]) + 3 * t * t * (p[3] - p[2])) * n;
  second = (6 * u * (p[2] - 2.0f * p[1] + p[0]) + 6 * t * (p[3] - 2.0f * p[2] + p[1])) * (n * n);
}

}  // namespace

void Spline::PointAndDerivatives(float percent, glm::vec3& point, glm::vec3& first, glm::vec3& second) const {
  int segment = 0;
  float t = 0;
  CurveDerivatives(nodes, percent, segment, t, point, first, second);
}

// The frame at a percent together with its rates of change by percent, found analytically. Where
// the frame cannot be differentiated, it falls back on EvaluateCurve and leaves the rates at
// CurveFrame's defaults.
CurveFrame EvaluateCurveFrame(const std::vector<SplineNode>& nodes, float percent) {
  CurveFrame out;
  if (nodes.size() < 2) {
    const SplineSample s = EvaluateCurve(nodes, percent);
    out.position = s.position;
    out.up = s.up;
    out.right = glm::normalize(glm::cross(s.up, s.tangent));
    return out;
  }
  int segment = 0;
  float t = 0;
  glm::vec3 second;
  CurveDerivatives(nodes, percent, segment, t, out.position, out.dPosition, second);
  const float speed = glm::length(out.dPosition);
  if (speed < 1e-9f) {
    // A cusp: the frame as the curve's samples have it, held still.
    const SplineSample s = EvaluateCurve(nodes, percent);
    out.up = s.up;
    out.right = glm::normalize(glm::cross(s.up, s.tangent));
    return out;
  }
  const glm::vec3 tangent = out.dPosition / speed;
  // The rate of a unit vector: the part of the second derivative along the tangent only changes
  // speed, so it is taken out, and the rest is divided by the speed. dRight below follows the same
  // pattern with width.
  const glm::vec3 dTangent = (second - tangent * glm::dot(tangent, second)) / speed;
  const auto i = static_cast<std::size_t>(segment);
  const glm::vec3 up = glm::mix(nodes[i].up, nodes[i + 1].up, t);
  // Up is blended linearly over one segment, so its slope by percent is the difference between the
  // nodes times the number of segments.
  const glm::vec3 dUp = (nodes[i + 1].up - nodes[i].up) * static_cast<float>(nodes.size() - 1);
  // As EvaluateCurve frames it: right square to the nodes' up and the tangent, up square to both.
  const glm::vec3 across = glm::cross(up, tangent);
  const float width = glm::length(across);
  // An up that is near zero or along the tangent would mean dividing by almost nothing.
  // EvaluateCurve has substitutes for these cases, so its frame is used.
  if (glm::length(up) < 1e-6f || width < 1e-6f) {
    const SplineSample s = EvaluateCurve(nodes, percent);
    out.up = s.up;
    out.right = glm::normalize(glm::cross(s.up, s.tangent));
    return out;
  }
  out.right = across / width;
  const glm::vec3 dAcross = glm::cross(dUp, tangent) + glm::cross(up, dTangent);
  out.dRight = (dAcross - out.right * glm::dot(out.right, dAcross)) / width;
  out.up = glm::cross(tangent, out.right);
  out.dUp = glm::cross(dTangent, out.right) + glm::cross(tangent, out.dRight);
  return out;
}

void Spline::EnsureBuilt() const {
  if (built_) return;
  built_ = true;
  samples_.clear();
  const int segs = segmentCount();
  const int per = std::max(1, samplesPerSegment);
  // Neighbouring segments share the sample at their common node, hence the single extra one: 3
  // segments at 10 samples make 31, and every tenth lies on a node. A lone node gives one sample,
  // no nodes an empty table.
  const int count = segs == 0 ? static_cast<int>(nodes.size()) : segs * per + 1;
  samples_.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    SplineSample s = Make(count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.0f);
    // Distance adds up the straight chords between samples, so it falls a little short on bends
    // and gets closer with more samples per segment.
    s.distance =
        samples_.empty() ? 0 : samples_.back().distance + glm::length(s.position - samples_.back().position);
    samples_.push_back(s);
  }
  // Positions are copied into one packed array per axis for the scan over all samples in Project.
  xs_.resize(samples_.size());
  ys_.resize(samples_.size());
  zs_.resize(samples_.size());
  for (std::size_t k = 0; k < samples_.size(); ++k) {
    xs_[k] = samples_[k].position.x;
    ys_[k] = samples_[k].position.y;
    zs_[k] = samples_[k].position.z;
  }
}

const std::vector<SplineSample>& Spline::samples() const {
  EnsureBuilt();
  return samples_;
}

float Spline::length() const {
  EnsureBuilt();
  return samples_.empty() ? 0 : samples_.back().distance;
}

SplineSample Spline::Evaluate(float percent) const {
  EnsureBuilt();
  SplineSample s = Make(percent);
  // Distance from the table: exact at samples, linear between them.
  if (samples_.size() > 1) {
    const float f = s.percent * static_cast<float>(samples_.size() - 1);
    // At percent 1 the index would be the last sample; holding it one lower keeps i + 1 inside the
    // table and the blend factor becomes 1.
    const std::size_t i = std::min(static_cast<std::size_t>(f), samples_.size() - 2);
    s.distance = glm::mix(samples_[i].distance, samples_[i + 1].distance, f - static_cast<float>(i));
  }
  return s;
}

// Needs no distance, so it does not build the table.
glm::vec3 Spline::EvaluatePosition(float percent) const { return Make(percent).position; }

// The inverse of the table: finds the two samples around the distance and blends their percents.
// Between samples at distances 4 and 6 with percents 0.2 and 0.3, distance 5 gives percent 0.25,
// and the point is then taken from the curve itself, not from the chord. Distances outside the
// curve are clamped to its ends.
SplineSample Spline::EvaluateAtDistance(float distance) const {
  EnsureBuilt();
  if (samples_.size() < 2) return samples_.empty() ? SplineSample{} : samples_.front();
  distance = std::clamp(distance, 0.0f, samples_.back().distance);
  auto it = std::lower_bound(samples_.begin(), samples_.end(), distance,
                             [](const SplineSample& s, float d) { return s.distance < d; });
  // The first sample has distance 0, so only a distance of 0 lands here; there is no earlier
  // sample to blend with.
  if (it == samples_.begin()) return Evaluate(0);
  const SplineSample& b = *it;
  const SplineSample& a = *(it - 1);
  const float span = b.distance - a.distance;
  const float t = span > 0 ? (distance - a.distance) / span : 0;
  SplineSample s = Make(glm::mix(a.percent, b.percent, t));
  s.distance = distance;
  return s;
}

// The nearest point in three steps: the closest sample, the closest point on the chords beside it,
// then a refinement on the curve. The later steps never leave the two intervals around that
// sample, so the first decides which stretch of the curve is searched.
SplineSample Spline::Project(const glm::vec3& p) const {
  EnsureBuilt();
  const std::size_t n = samples_.size();
  if (n == 0) return {};
  if (n == 1) return samples_[0];
  std::size_t best = 0;
  float bestD = std::numeric_limits<float>::max();
  const float* xs = xs_.data();
  const float* ys = ys_.data();
  const float* zs = zs_.data();
  for (std::size_t k = 0; k < n; ++k) {
    const float dx = xs[k] - p.x, dy = ys[k] - p.y, dz = zs[k] - p.z;
    const float d = dx * dx + dy * dy + dz * dz;
    if (d < bestD) {
      bestD = d;
      best = k;
    }
  }
  // Refine on the chords either side of the nearest sample (the sample is an end of both)...
  float bestPercent = samples_[best].percent;
  float bestDistance = samples_[best].distance;
  float lo = bestPercent, hi = bestPercent;
  float chordBest = std::numeric_limits<float>::max();
  for (int side = -1; side <= 1; side += 2) {
    if ((side < 0 && best == 0) || (side > 0 && best + 1 >= n)) continue;
    const SplineSample& a = side < 0 ? samples_[best - 1] : samples_[best];
    const SplineSample& b = side < 0 ? samples_[best] : samples_[best + 1];
    // Widened before the zero-length check below, so even when coincident samples rule a chord out
    // the Newton steps may still move across its interval.
    lo = std::min(lo, a.percent);
    hi = std::max(hi, b.percent);
    const glm::vec3 ab = b.position - a.position;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 0) continue;
    const float t = std::clamp(glm::dot(p - a.position, ab) / len2, 0.0f, 1.0f);
    const glm::vec3 q = a.position + ab * t;
    const float d = glm::dot(q - p, q - p);
    if (d < chordBest) {
      chordBest = d;
      bestPercent = glm::mix(a.percent, b.percent, t);
      bestDistance = glm::mix(a.distance, b.distance, t);
    }
  }
  // ...then on the curve itself: Newton steps on d/du |B(u) - p|^2, kept between the neighbouring
  // samples (the chord alone is off by its sag, which matters for points far from the curve).
  if (segmentCount() > 0) {
    for (int iteration = 0; iteration < 4; ++iteration) {
      glm::vec3 point, first, second;
      PointAndDerivatives(bestPercent, point, first, second);
      const glm::vec3 off = point - p;
      // Slope and curvature are both half the true derivatives of the squared distance; the
      // missing factor of 2 cancels in slope / curvature.
      const float slope = glm::dot(off, first);
      float curvature = glm::dot(first, first) + glm::dot(off, second);
      if (curvature <= 1e-12f) curvature = glm::dot(first, first);  // not convex here: plain descent
      // The curve does not move with percent here, so there is no step to take and the chord's
      // answer stands.
      if (curvature <= 1e-12f) break;
      const float next = std::clamp(bestPercent - slope / curvature, lo, hi);
      // Keeps distance in step with percent: the length of the first derivative is distance per
      // unit of percent, so at 40 a step of 0.01 adds 0.4.
      bestDistance += (next - bestPercent) * glm::length(first);
      if (std::fabs(next - bestPercent) < 1e-7f) {
        bestPercent = next;
        break;
      }
      bestPercent = next;
    }
  }
  SplineSample s = Make(bestPercent);
  s.distance = bestDistance;
  return s;
}

// The search runs in the spline's local space and the result is carried back to world space.
// Percent and distance stay as Project gave them, so distance is in local units and fits
// EvaluateAtDistance.
SplineSample Spline::ProjectWorld(const glm::vec3& worldPoint) const {
  const Transform& t = transform();
  SplineSample s = Project(t.InverseTransformPoint(worldPoint));
  s.position = t.TransformPoint(s.position);
  s.tangent = glm::normalize(t.TransformDirection(s.tangent));
  s.up = glm::normalize(t.TransformDirection(s.up));
  s.rotation = t.rotation() * s.rotation;
  return s;
}

}  // namespace engine
