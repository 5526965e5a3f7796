#include "game/course/road_line.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <numeric>
#include <sstream>

namespace course {

namespace {

constexpr double kPi = glm::pi<double>();

struct Corner {
  double tangentLength = 0, radius = 0;
  glm::dvec2 in{0.0}, out{0.0};  // unit directions of the legs before and after
  int side = 0;                  // -1: the centre lies to the left of `in`
};

// How much of the leg from waypoint i to i + 1 one corner's arc may take: little of a straight
// (two waypoints heading +z at one x) and of the legs leaving the root and reaching the finish,
// half of any other.
double Share(const std::vector<RoadWaypoint>& w, std::size_t i) {
  const RoadWaypoint& a = w[i];
  const RoadWaypoint& b = w[i + 1];
  const bool straight = a.straight && b.straight && a.at.x == b.at.x;
  if (i == 0 || i + 2 == w.size()) return straight ? 0.2 : 0.6;
  return straight ? 0.25 : 0.5;
}

void AddLine(std::vector<glm::dvec2>& path, glm::dvec2 a, glm::dvec2 b) {
  const double length = glm::length(b - a);
  const int steps = std::max(1, static_cast<int>(length));
  for (int k = 1; k <= steps; ++k) path.push_back(a + (b - a) * (static_cast<double>(k) / steps));
}

// Python-style remainder: the sign of the divisor.
double Wrap(double v, double m) { return v - m * std::floor(v / m); }

std::string Where(const glm::dvec3& p) {
  std::ostringstream s;
  s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return s.str();
}

}  // namespace

double Round2(double v) { return std::nearbyint(v * 100) / 100.0; }

std::optional<RoadLine> RoadLine::Build(const RoadDesign& design, const std::string& file,
                                        std::vector<std::string>& faults) {
  auto fault = [&](const std::string& what) { faults.push_back(file + ": " + what); };
  const auto& w = design.waypoints;
  const std::size_t n = w.size();
  if (n < 2) {
    fault("a road needs two waypoints or more");
    return std::nullopt;
  }
  std::vector<glm::dvec2> pts;
  for (const auto& p : w) pts.emplace_back(p.at.x, p.at.z);
  std::vector<double> seg(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    seg[i] = glm::length(pts[i + 1] - pts[i]);
    if (seg[i] < 1e-6) {
      fault("waypoints " + std::to_string(i) + " and " + std::to_string(i + 1) + " stand at the same place");
      return std::nullopt;
    }
  }
  RoadLine line;
  line.minRadius_ = 1e9;
  // Fillets: at each interior waypoint, the arc's tangent length and radius.
  std::vector<std::optional<Corner>> corners(n);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const glm::dvec2 u = (pts[i] - pts[i - 1]) / seg[i - 1];
    const glm::dvec2 v = (pts[i + 1] - pts[i]) / seg[i];
    const double cross = u.x * v.y - u.y * v.x;
    const double theta = std::acos(std::clamp(glm::dot(u, v), -1.0, 1.0));
    if (theta < 1e-4) continue;
    if (theta > kPi - 1e-3) {
      fault("the line turns back on itself at waypoint " + std::to_string(i) + " " + Where(w[i].at));
      return std::nullopt;
    }
    const double room = std::min(seg[i - 1] * Share(w, i - 1), seg[i] * Share(w, i));
    Corner c;
    c.radius = std::min(kMaxCornerRadius, room / std::tan(theta / 2));
    c.tangentLength = c.radius * std::tan(theta / 2);
    c.in = u;
    c.out = v;
    c.side = cross < 0 ? 1 : -1;
    line.minRadius_ = std::min(line.minRadius_, c.radius);
    corners[i] = c;
  }
  // Walk: straight from after the previous fillet to before this one, then round the arc.
  std::vector<glm::dvec2> path{pts[0]};
  glm::dvec2 cur = pts[0];
  for (std::size_t i = 1; i < n; ++i) {
    const std::optional<Corner>& c = corners[i];
    const glm::dvec2 end = c ? pts[i] - c->in * c->tangentLength : pts[i];
    AddLine(path, cur, end);
    cur = end;
    if (!c) continue;
    const glm::dvec2 normal = c->side < 0 ? glm::dvec2(-c->in.y, c->in.x) : glm::dvec2(c->in.y, -c->in.x);
    const glm::dvec2 centre = cur + normal * c->radius;
    const double a0 = std::atan2(cur.x - centre.x, cur.y - centre.y);
    const glm::dvec2 exitPoint = pts[i] + c->out * c->tangentLength;
    const double a1 = std::atan2(exitPoint.x - centre.x, exitPoint.y - centre.y);
    const double da = Wrap(a1 - a0 + kPi, 2 * kPi) - kPi;
    const int steps = std::max(2, static_cast<int>(std::abs(da) * c->radius));
    for (int k = 1; k <= steps; ++k) {
      const double ang = a0 + da * k / steps;
      path.emplace_back(centre.x + std::sin(ang) * c->radius, centre.y + std::cos(ang) * c->radius);
    }
    cur = exitPoint;
  }
  // Distance along the rounded line, and the waypoints' distances (by their nearest point).
  std::vector<double> dist{0.0};
  for (std::size_t k = 1; k < path.size(); ++k)
    dist.push_back(dist.back() + glm::length(path[k] - path[k - 1]));
  const double total = dist.back();
  std::vector<double> wd, ys;
  std::vector<std::optional<double>> given;
  for (std::size_t i = 0; i < n; ++i) {
    double at = i == 0 ? 0.0 : total;
    if (i > 0 && i + 1 < n) {
      std::size_t best = 0;
      double bestD = std::numeric_limits<double>::max();
      for (std::size_t k = 0; k < path.size(); ++k) {
        const glm::dvec2 d = path[k] - pts[i];
        if (glm::dot(d, d) < bestD) {
          bestD = glm::dot(d, d);
          best = k;
        }
      }
      at = dist[best];
    }
    wd.push_back(at);
    ys.push_back(w[i].at.y);
    given.push_back(w[i].slope);
  }
  for (const RoadHeightMark& m : design.heights) {
    // The nearest point of the line, between its samples.
    const glm::dvec2 p(m.at.x, m.at.z);
    double off = 1e9, atD = 0.0;
    for (std::size_t k = 0; k + 1 < path.size(); ++k) {
      const glm::dvec2 s = path[k + 1] - path[k];
      const double span = glm::dot(s, s);
      const double t = span < 1e-12 ? 0.0 : std::clamp(glm::dot(p - path[k], s) / span, 0.0, 1.0);
      const double e = glm::length(path[k] + s * t - p);
      if (e < off) {
        off = e;
        atD = dist[k] + (dist[k + 1] - dist[k]) * t;
      }
    }
    if (off > kHeightMarkReach) {
      fault("height mark " + Where(m.at) + " is off the road's line");
      return std::nullopt;
    }
    wd.push_back(atD);
    ys.push_back(m.at.y);
    given.push_back(m.slope);
  }
  std::vector<std::size_t> order(wd.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return wd[a] < wd[b]; });
  std::vector<double> sd, sy;
  std::vector<std::optional<double>> sg;
  for (std::size_t k : order) {
    sd.push_back(wd[k]);
    sy.push_back(ys[k]);
    sg.push_back(given[k]);
  }
  const std::size_t m = sd.size();
  // Heights: a cubic through the marks, level at both ends and on the last stretch.
  std::vector<double> slopes;
  for (std::size_t i = 0; i < m; ++i) {
    if (i == 0 || i + 2 >= m) {
      slopes.push_back(0.0);
    } else if (sg[i]) {
      slopes.push_back(*sg[i]);
    } else {
      const double a = (sy[i] - sy[i - 1]) / std::max(sd[i] - sd[i - 1], 1e-6);
      const double b = (sy[i + 1] - sy[i]) / std::max(sd[i + 1] - sd[i], 1e-6);
      slopes.push_back(a * b <= 0 ? 0.0 : 2 * a * b / (a + b));
    }
  }
  auto height = [&](double d, double& slope) {
    for (std::size_t i = 0; i + 1 < m; ++i) {
      if (d <= sd[i + 1] || i + 2 == m) {
        const double h = std::max(sd[i + 1] - sd[i], 1e-6);
        const double t = std::clamp((d - sd[i]) / h, 0.0, 1.0);
        const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
        const double h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
        slope = (6 * t * t - 6 * t) / h * sy[i] + (3 * t * t - 4 * t + 1) * slopes[i] +
                (-6 * t * t + 6 * t) / h * sy[i + 1] + (3 * t * t - 2 * t) * slopes[i + 1];
        return h00 * sy[i] + h10 * h * slopes[i] + h01 * sy[i + 1] + h11 * h * slopes[i + 1];
      }
    }
    slope = 0.0;
    return sy.back();
  };
  auto along = [&](double d, glm::dvec2& heading) {
    std::size_t lo = 0, hi = dist.size() - 1;
    while (hi - lo > 1) {
      const std::size_t mid = (lo + hi) / 2;
      (dist[mid] < d ? lo : hi) = mid;
    }
    const double span = std::max(dist[hi] - dist[lo], 1e-9);
    const double t = (d - dist[lo]) / span;
    heading = (path[hi] - path[lo]) / span;
    return path[lo] + (path[hi] - path[lo]) * t;
  };
  const int count = std::max(2, static_cast<int>(std::nearbyint(total / kNodeSpacing)));
  const double handle = total / count / 3.0;
  std::vector<std::pair<glm::dvec3, glm::dvec3>> raw;
  for (int k = 0; k <= count; ++k) {
    const double d = total * k / count;
    glm::dvec2 h;
    const glm::dvec2 p = along(d, h);
    if (k == 0 || k == count) h = {0.0, 1.0};
    double dy = 0;
    const double y = height(d, dy);
    raw.emplace_back(glm::dvec3(p.x, y, p.y),
                     glm::dvec3(p.x + h.x * handle, y + dy * handle, p.y + h.y * handle));
  }
  // Ends exactly where the chain needs them: the root, and the finish at the last waypoint's z.
  raw.front() = {glm::dvec3(0.0, sy.front(), 0.0), glm::dvec3(0.0, sy.front(), handle)};
  const double fz = pts.back().y;
  raw.back() = {glm::dvec3(0.0, sy.back(), fz), glm::dvec3(0.0, sy.back(), fz + handle)};
  for (const auto& [pos, dir] : raw) {
    engine::SplineNode node;
    node.position = glm::vec3(Round2(pos.x), Round2(pos.y), Round2(pos.z));
    node.direction = glm::vec3(Round2(dir.x), Round2(dir.y), Round2(dir.z));
    line.nodes_.push_back(node);
  }
  // The designer's distances: the same cubic Bezier over the nodes before rounding, finely stepped.
  glm::dvec3 last(0.0);
  double run = 0.0;
  for (std::size_t i = 0; i + 1 < raw.size(); ++i) {
    const glm::dvec3 p0 = raw[i].first, p1 = raw[i].second, p3 = raw[i + 1].first;
    const glm::dvec3 p2 = p3 * 2.0 - raw[i + 1].second;
    const int steps = kMeasureSteps + (i + 2 == raw.size() ? 1 : 0);
    for (int k = 0; k < steps; ++k) {
      const double t = static_cast<double>(k) / kMeasureSteps, u = 1 - t;
      glm::dvec3 pos;
      for (int j = 0; j < 3; ++j)
        pos[j] = u * u * u * p0[j] + 3 * u * u * t * p1[j] + 3 * u * t * t * p2[j] + t * t * t * p3[j];
      if (!line.table_.empty()) {
        const glm::dvec3 d = pos - last;
        run += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      }
      last = pos;
      line.table_.push_back({run, pos.z});
    }
  }
  line.spline_ = std::make_unique<engine::Spline>();
  line.spline_->samplesPerSegment = kSamplesPerSegment;
  line.spline_->SetNodes(line.nodes_);
  return line;
}

LinePoint RoadLine::At(double distance) const {
  // The same fraction of the game's spline.
  const double fraction = std::clamp(distance / length(), 0.0, 1.0);
  const engine::SplineSample s =
      spline_->EvaluateAtDistance(static_cast<float>(fraction * spline_->length()));
  return {glm::dvec3(s.position), glm::normalize(glm::dvec3(s.tangent))};
}

double RoadLine::Heading(double distance) const {
  const glm::dvec3 t = At(distance).tangent;
  return glm::degrees(std::atan2(t.x, t.z));
}

glm::dvec3 RoadLine::Right(double distance) const {
  const glm::dvec3 t = At(distance).tangent;
  const glm::dvec3 r(t.z, 0.0, -t.x);
  return glm::length(r) > 1e-9 ? glm::normalize(r) : glm::dvec3(1, 0, 0);
}

glm::dvec3 RoadLine::SurfacePoint(double distance, double lateral, double lift) const {
  const LinePoint p = At(distance);
  const glm::dvec3 r(p.tangent.z, 0.0, -p.tangent.x);
  const glm::dvec3 right = glm::length(r) > 1e-9 ? glm::normalize(r) : glm::dvec3(1, 0, 0);
  return p.position + right * lateral + glm::dvec3(0, lift, 0);
}

double RoadLine::DistanceAtZ(double z) const {
  // The first step of the table at or past z.
  for (const Mark& m : table_) {
    if (m.z >= z) return m.distance;
  }
  return length();
}

BendFigures RoadLine::Figures() const {
  constexpr double step = 0.25, span = 1.0;
  BendFigures f;
  for (double d = span; d < length() - span; d += step) {
    const LinePoint p0 = At(d - span), p1 = At(d), p2 = At(d + span);
    const double run =
        std::max(std::hypot(p2.position.x - p0.position.x, p2.position.z - p0.position.z), 1e-9);
    const double turn = std::abs(
        Wrap(std::atan2(p2.tangent.x, p2.tangent.z) - std::atan2(p0.tangent.x, p0.tangent.z) + kPi, 2 * kPi) -
        kPi);
    auto grade = [](const glm::dvec3& t) { return t.y / std::max(std::hypot(t.x, t.z), 1e-9); };
    const double bend = std::abs(grade(p1.tangent)) * turn / run;
    if (bend > f.gradeTimesCurvature) {
      f.gradeTimesCurvature = bend;
      f.gradeTimesCurvatureAt = d;
    }
    const double brow = (grade(p0.tangent) - grade(p2.tangent)) / run;
    if (brow > f.brow) {
      f.brow = brow;
      f.browAt = d;
    }
  }
  return f;
}

}  // namespace course
