/*
 * Lays a road design out as spline nodes and answers questions about the resulting line. Build
 * takes one of two routes, rounding corners through waypoints or following legs, and both give
 * unrounded nodes. From these it makes the rounded nodes of the game's spline and a finely stepped
 * distance table, and last of all places the joints on the nodes. At and the methods built on it
 * read the spline, while Designed, LiftOffSpeed and DistanceAtZ read the table. A design that
 * cannot be laid adds a message to the faults and gives no line.
 */
#include "game/course/road_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <numeric>
#include <sstream>

#include "game/flow/gameplay_constant.h"

namespace course {

namespace {

constexpr double kPi = glm::pi<double>();

struct Corner {
  // The tangent length runs from the waypoint back to the arc's start and, equally, on to its end.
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
  // The first and last legs have a corner at one end only, so its arc may take more than half.
  // Other legs can have one at both ends, and shares of at most 0.5 each keep two arcs from
  // overlapping.
  if (i == 0 || i + 2 == w.size()) return straight ? 0.2 : 0.6;
  return straight ? 0.25 : 0.5;
}

// Leaves out `a`, which the path already holds, and ends exactly on `b`. Steps are about one unit:
// a length of 7.5 gives 7 steps of 1.07. A zero length still adds one point, so the path can hold
// repeated points and later divisions by a span have to guard against that.
void AddLine(std::vector<glm::dvec2>& path, glm::dvec2 a, glm::dvec2 b) {
  const double length = glm::length(b - a);
  const int steps = std::max(1, static_cast<int>(length));
  for (int k = 1; k <= steps; ++k) path.push_back(a + (b - a) * (static_cast<double>(k) / steps));
}

using Fault = std::function<void(const std::string&)>;
using RawNode = std::pair<glm::dvec3, glm::dvec3>;  // position, direction point

// A laid line that does not end at x 0 is brought there by a level jog of two arcs this tight.
constexpr double kJogRadius = 40.0;
// Straights are stepped and the grade integrated this finely to find the heights.
constexpr double kGradeStep = 0.05;
// Nodes in an arc lie no further apart than this share of its radius.
constexpr double kArcNodeShare = 0.4;

double Radians(double degrees) { return degrees * (kPi / 180.0); }

glm::dvec3 Normalised(const glm::dvec3& v) {
  // A vector too short to have a direction becomes +z, the road's general heading, instead of
  // dividing by zero.
  const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return n > 1e-9 ? glm::dvec3(v.x / n, v.y / n, v.z / n) : glm::dvec3(0, 0, 1);
}

// Python-style remainder: the sign of the divisor.
double Wrap(double v, double m) { return v - m * std::floor(v / m); }

std::string Where(const glm::dvec3& p) {
  std::ostringstream s;
  s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return s.str();
}

// The nodes (position, direction point) through the design's waypoints, before rounding.
bool ThroughWaypoints(const RoadDesign& design, const Fault& fault, std::vector<RawNode>& raw,
                      double& minRadius) {
  const auto& w = design.waypoints;
  const std::size_t n = w.size();
  if (n < 2) {
    fault("a road needs two waypoints or more");
    return false;
  }
  std::vector<glm::dvec2> pts;
  for (const auto& p : w) pts.emplace_back(p.at.x, p.at.z);
  std::vector<double> seg(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    seg[i] = glm::length(pts[i + 1] - pts[i]);
    if (seg[i] < 1e-6) {
      fault("waypoints " + std::to_string(i) + " and " + std::to_string(i + 1) + " stand at the same place");
      return false;
    }
  }
  minRadius = 1e9;
  // Fillets: at each interior waypoint, the arc's tangent length and radius.
  std::vector<std::optional<Corner>> corners(n);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const glm::dvec2 u = (pts[i] - pts[i - 1]) / seg[i - 1];
    const glm::dvec2 v = (pts[i + 1] - pts[i]) / seg[i];
    const double cross = u.x * v.y - u.y * v.x;
    const double theta = std::acos(std::clamp(glm::dot(u, v), -1.0, 1.0));
    if (theta < 1e-4) continue;
    // Near a half turn tan(theta / 2) grows without bound and the radius that fits shrinks to
    // nothing, so no arc can round the corner.
    if (theta > kPi - 1e-3) {
      fault("the line turns back on itself at waypoint " + std::to_string(i) + " " + Where(w[i].at));
      return false;
    }
    const double room = std::min(seg[i - 1] * Share(w, i - 1), seg[i] * Share(w, i));
    Corner c;
    // An arc's tangent length is radius * tan(theta / 2), so the room on the tighter leg sets the
    // largest radius. With a right angle between legs of 100 and 60 that give half each, the room
    // is 30 and the radius 30, unless kMaxCornerRadius is smaller. The tangent length is then
    // worked out again because the cap may have shortened it.
    c.radius = std::min(kMaxCornerRadius, room / std::tan(theta / 2));
    c.tangentLength = c.radius * std::tan(theta / 2);
    c.in = u;
    c.out = v;
    c.side = cross < 0 ? 1 : -1;
    minRadius = std::min(minRadius, c.radius);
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
    // Angles round the centre run from +z towards +x, which is why sine goes with x and cosine
    // with z below.
    const double a0 = std::atan2(cur.x - centre.x, cur.y - centre.y);
    const glm::dvec2 exitPoint = pts[i] + c->out * c->tangentLength;
    const double a1 = std::atan2(exitPoint.x - centre.x, exitPoint.y - centre.y);
    // Wrapping to within half a turn takes the short way round: from 170 to -170 degrees the raw
    // difference is -340, and this makes it 20. Without it an arc crossing the seam would run
    // almost a full circle the wrong way.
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
    // The ends are pinned to 0 and the full length. An interior waypoint with a rounded corner
    // lies off the path, since the arc cuts inside it, so it takes the distance of the nearest
    // sample; on a tie the earlier sample wins.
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
      return false;
    }
    wd.push_back(atD);
    ys.push_back(m.at.y);
    given.push_back(m.slope);
  }
  std::vector<std::size_t> order(wd.size());
  std::iota(order.begin(), order.end(), 0);
  // Height marks come in any order and must be merged with the waypoints by distance, as the cubic
  // below needs ascending marks. Being stable, the sort keeps a waypoint ahead of a height mark at
  // the same distance.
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
    // The first mark and the last two are level whatever slope the design gives them, so the road
    // meets its neighbours without a change of grade.
    if (i == 0 || i + 2 >= m) {
      slopes.push_back(0.0);
    } else if (sg[i]) {
      slopes.push_back(*sg[i]);
    } else {
      const double a = (sy[i] - sy[i - 1]) / std::max(sd[i] - sd[i - 1], 1e-6);
      const double b = (sy[i + 1] - sy[i]) / std::max(sd[i + 1] - sd[i], 1e-6);
      // The harmonic mean leans to the gentler side: grades of 0.1 and 0.3 give 0.15, not 0.2. At
      // a peak, a dip or beside a flat stretch the product is not positive and the slope is 0.
      // Between marks with no slope of their own this keeps the cubic from overshooting their
      // heights.
      slopes.push_back(a * b <= 0 ? 0.0 : 2 * a * b / (a + b));
    }
  }
  // Returns the height at `d` and sets `slope` to the rise per unit of distance there. Each
  // stretch is a cubic Hermite curve over t from 0 to 1, so slopes are scaled by its length h.
  // Climbing 10 over 20 between level marks, the middle is at 5 with a slope of 0.75, half as
  // steep again as the average. The last stretch also takes distances beyond it, clamped to its
  // end.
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
  // Halves the range until `lo` and `hi` are neighbouring samples around `d`, then interpolates.
  // The heading is the direction of that one chord, of about unit length.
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
  // A cubic Bezier whose handles are a third of the node spacing moves along at a nearly even
  // pace. The handle is measured in plan; the slope adds its height on top.
  const double handle = total / count / 3.0;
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
  return true;
}

// The legs with the jog before the last one that ends them at x 0, when they do not already.
bool Centred(const std::vector<RoadLeg>& legs, const Fault& fault, std::vector<RoadLeg>& out) {
  // Follows the legs in plan for x alone. Heading 0 is +z and a positive turn goes right, towards
  // +x, as in AlongLegs; the two must agree or the jog would correct the wrong offset.
  double x = 0.0, heading = 0.0;
  for (const RoadLeg& leg : legs) {
    if (leg.radius == 0) {
      x += std::sin(heading) * leg.length;
    } else {
      const double turn = Radians(leg.turn);
      const double side = turn > 0 ? 1.0 : -1.0;
      x += side * leg.radius * (std::cos(heading) - std::cos(heading + turn));
      heading += turn;
    }
  }
  out = legs;
  if (std::abs(x) < 1e-3) return true;
  // Two opposite arcs of radius R and one angle shift the line sideways by 2R(1 - cos angle) and
  // restore its heading. An offset of 20 gives a cosine of 0.75, so 41.4 degrees each way. The
  // most they can shift is 4R, here 160, where the cosine reaches -1. The shift is purely along x
  // only if the line heads along +z where the jog goes in, before the last leg.
  const double cosine = 1 - std::abs(x) / (2 * kJogRadius);
  if (cosine < -1) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "the legs end %.2f off x 0, further than a jog of radius %.0f brings back", x, kJogRadius);
    fault(text);
    return false;
  }
  double angle = std::acos(cosine) * (180.0 / kPi);
  // Right of x 0 the first arc has to turn left.
  if (x > 0) angle = -angle;
  out.insert(out.end() - 1, {RoadLeg{0, kJogRadius, angle}, RoadLeg{0, kJogRadius, -angle}});
  return true;
}

// The nodes (position, direction point) of a line laid leg by leg, before rounding: points along
// each straight and arc with the heading there, the heights integrated from the grade knots along
// the plan, and each node's direction point along the line's own tangent.
bool AlongLegs(const LaidLine& laid, const Fault& fault, std::vector<RawNode>& raw, double& minRadius) {
  std::vector<RoadLeg> legs;
  if (laid.legs.empty() || laid.grades.empty()) {
    fault("a laid line needs legs and grades");
    return false;
  }
  // Far past any segment's length: a slip of the designer's (1e9 for 90) would lay millions of nodes.
  constexpr double kMostPlanLength = 10.0 * GameplayConstant::ROAD_LENGTH_V2;
  double plan = 0.0;
  for (const RoadLeg& leg : laid.legs)
    plan += leg.radius == 0 ? leg.length : leg.radius * std::abs(Radians(leg.turn));
  // Written as a negated comparison so that a length that is not a number is refused too, before
  // any points are laid.
  if (!(plan <= kMostPlanLength)) {
    char text[160];
    std::snprintf(text, sizeof text, "the legs run %.0f long, more than the %.0f a road may", plan,
                  kMostPlanLength);
    fault(text);
    return false;
  }
  if (!Centred(laid.legs, fault, legs)) return false;
  struct Point {
    double d, x, z, heading;
  };
  std::vector<Point> pts{{0.0, 0.0, 0.0, 0.0}};
  double x = 0.0, z = 0.0, heading = 0.0, d = 0.0;
  minRadius = 1e9;
  for (const RoadLeg& leg : legs) {
    if (leg.radius == 0) {
      // Rounding up keeps the spacing at or below the one asked for, with equal steps: a leg of 10
      // at a spacing of 4 becomes three steps of 3.33.
      const int n = std::max(1, static_cast<int>(std::ceil(leg.length / laid.nodeSpacing)));
      for (int k = 0; k < n; ++k) {
        const double step = leg.length / n;
        x += std::sin(heading) * step;
        z += std::cos(heading) * step;
        d += step;
        pts.push_back({d, x, z, heading});
      }
      continue;
    }
    const double radius = leg.radius, turn = Radians(leg.turn);
    const double arc = radius * std::abs(turn);
    // Tight arcs get closer nodes than straights, as one cubic follows only a modest angle well.
    // At radius 20 and a spacing of 10 the limit is 8, so a quarter turn, 31.4 long, gets 4 nodes.
    const int n =
        std::max(2, static_cast<int>(std::ceil(arc / std::min(laid.nodeSpacing, radius * kArcNodeShare))));
    const double side = turn > 0 ? 1.0 : -1.0;
    // The centre lies to the right of the heading for a right turn.
    const double cx = x + std::cos(heading) * radius * side;
    const double cz = z - std::sin(heading) * radius * side;
    // Each point is worked out from the centre rather than from the point before, so errors don't
    // build up round the arc. The next leg starts from the last one.
    for (int k = 1; k <= n; ++k) {
      const double h = heading + turn * k / n;
      pts.push_back({d + arc * k / n, cx - std::cos(h) * radius * side, cz + std::sin(h) * radius * side, h});
    }
    x = pts.back().x;
    z = pts.back().z;
    heading += turn;
    d += arc;
    minRadius = std::min(minRadius, radius);
  }
  const std::vector<GradeKnot>& knots = laid.grades;
  // The grade runs linearly between knots and is held beyond the first and last. Knots have to be
  // in ascending order, since the first one at or past `at` closes the stretch. From 0 at 0 to 0.1
  // at 10, the grade at 4 is 0.04.
  auto grade = [&](double at) {
    if (at <= knots.front().at) return knots.front().grade;
    for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
      const GradeKnot &a = knots[i], &b = knots[i + 1];
      if (at <= b.at) return a.grade + (b.grade - a.grade) * (at - a.at) / std::max(b.at - a.at, 1e-9);
    }
    return knots.back().grade;
  };
  // Heights: the grade integrated along the plan.
  const int steps = static_cast<int>(std::ceil(d / kGradeStep));
  std::vector<double> heights{0.0};
  for (int k = 0; k < steps; ++k) {
    // The trapezoid rule, exact wherever the grade is linear over the step. The last step is cut
    // short at the line's end.
    const double a = k * kGradeStep, b = std::min((k + 1) * kGradeStep, d);
    heights.push_back(heights.back() + 0.5 * (grade(a) + grade(b)) * (b - a));
  }
  auto height = [&](double at) {
    // The clamp matters at the very end, where the quotient can equal `steps` and heights[i + 1]
    // would lie past the list.
    const int k = std::min(static_cast<int>(at / kGradeStep), steps - 1);
    const double t = (at - k * kGradeStep) / kGradeStep;
    const auto i = static_cast<std::size_t>(k);
    return heights[i] + (heights[i + 1] - heights[i]) * t;
  };
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const Point& p = pts[i];
    const double before = i > 0 ? p.d - pts[i - 1].d : pts[1].d - p.d;
    const double after = i + 1 < pts.size() ? pts[i + 1].d - p.d : before;
    // A node's handle suits the mean of its two neighbouring gaps, an end node's its single gap.
    // Gaps of 6 and 12 give a span of 9 and a handle of 3 on the level. On a grade the root
    // lengthens it along the slope so that its plan length stays 3: at 0.75 it is 3.75.
    const double span = 0.5 * (before + after);
    const double g = grade(p.d);
    const glm::dvec3 tangent = Normalised({std::sin(p.heading), g, std::cos(p.heading)});
    const double handle = span / 3.0 * std::sqrt(1 + g * g);
    const glm::dvec3 pos(p.x, height(p.d), p.z);
    raw.emplace_back(
        pos, glm::dvec3(pos.x + tangent.x * handle, pos.y + tangent.y * handle, pos.z + tangent.z * handle));
  }
  return true;
}

}  // namespace

// A negative grade means the road drops away at the joint, leaving the rider with an upward speed
// relative to it of speed times the drop. The hop is the height that speed reaches: at 20 with a
// grade of -0.1 and gravity 10, it is 2 upwards and 0.2 high. Gravity must be positive.
double JointHop(const SplineJoint& joint, double speed, double gravity) {
  if (joint.grade >= 0) return 0.0;
  const double up = speed * -joint.grade;
  return up * up / (2 * gravity);
}

// Halves go to the even hundredth under the default rounding mode: 1.125 becomes 1.12.
double Round2(double v) { return std::nearbyint(v * 100) / 100.0; }

std::optional<RoadLine> RoadLine::Build(const RoadDesign& design, const std::string& file,
                                        std::vector<std::string>& faults) {
  const Fault fault = [&](const std::string& what) { faults.push_back(file + ": " + what); };
  RoadLine line;
  std::vector<RawNode> raw;
  const bool laid = design.line ? AlongLegs(*design.line, fault, raw, line.minRadius_)
                                : ThroughWaypoints(design, fault, raw, line.minRadius_);
  if (!laid) return std::nullopt;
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
    // A node stores only its outgoing direction point; the incoming handle is its mirror image
    // through the node, which keeps the tangent continuous there.
    const glm::dvec3 p2 = p3 * 2.0 - raw[i + 1].second;
    // A segment stops short of t = 1, because the next one opens with that same point. The last
    // has no successor and takes one more step to reach the finish.
    const int steps = kMeasureSteps + (i + 2 == raw.size() ? 1 : 0);
    for (int k = 0; k < steps; ++k) {
      const double t = static_cast<double>(k) / kMeasureSteps, u = 1 - t;
      glm::dvec3 pos, der;
      for (int j = 0; j < 3; ++j) {
        pos[j] = u * u * u * p0[j] + 3 * u * u * t * p1[j] + 3 * u * t * t * p2[j] + t * t * t * p3[j];
        der[j] = 3 * u * u * (p1[j] - p0[j]) + 6 * u * t * (p2[j] - p1[j]) + 3 * t * t * (p3[j] - p2[j]);
      }
      // The first entry has no point before it to measure from, so it stays at distance 0.
      if (!line.table_.empty()) {
        const glm::dvec3 d = pos - last;
        run += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      }
      last = pos;
      line.table_.push_back({run, pos, Normalised(der)});
    }
  }
  line.spline_ = std::make_unique<engine::Spline>();
  line.spline_->samplesPerSegment = kSamplesPerSegment;
  line.spline_->SetNodes(line.nodes_);
  if (!line.Join(design.joints, fault)) return std::nullopt;
  return line;
}

LinePoint RoadLine::At(double distance) const {
  // The same fraction of the game's spline.
  const double fraction = std::clamp(distance / length(), 0.0, 1.0);
  const engine::SplineSample s =
      spline_->EvaluateAtDistance(static_cast<float>(fraction * spline_->length()));
  return {glm::dvec3(s.position), glm::normalize(glm::dvec3(s.tangent))};
}

// In degrees: 0 along +z, 90 along +x.
double RoadLine::Heading(double distance) const {
  const glm::dvec3 t = At(distance).tangent;
  return glm::degrees(std::atan2(t.x, t.z));
}

glm::dvec3 RoadLine::Right(double distance) const {
  const glm::dvec3 t = At(distance).tangent;
  // The tangent turned a quarter in plan, so it stays level even on a slope; heading +z it gives
  // +x. A vertical tangent has no such side and falls back to +x.
  const glm::dvec3 r(t.z, 0.0, -t.x);
  return glm::length(r) > 1e-9 ? glm::normalize(r) : glm::dvec3(1, 0, 0);
}

glm::dvec3 RoadLine::SurfacePoint(double distance, double lateral, double lift) const {
  const LinePoint p = At(distance);
  const glm::dvec3 r(p.tangent.z, 0.0, -p.tangent.x);
  const glm::dvec3 right = glm::length(r) > 1e-9 ? glm::normalize(r) : glm::dvec3(1, 0, 0);
  // Positive `lateral` is to the right, and `lift` goes straight up in the world rather than along
  // the road's own normal.
  return p.position + right * lateral + glm::dvec3(0, lift, 0);
}

double RoadLine::DistanceAtZ(double z) const {
  // The first step of the table at or past z.
  for (const Mark& m : table_) {
    // On a road that doubles back in z, this is the first time it gets there. The table entry is
    // returned without interpolation, so the result can lie up to one step late.
    if (m.position.z >= z) return m.distance;
  }
  return length();
}

bool RoadLine::Join(const std::vector<RoadJoint>& joints, const Fault& fault) {
  const std::size_t last = nodes_.size() - 1;
  for (const RoadJoint& j : joints) {
    const double at = Resolve(j.at);
    std::size_t node = 0;
    for (std::size_t i = 1; i <= last; ++i) {
      // A joint can only sit on a node, so it moves to the nearest; the strict comparison keeps
      // the earlier one on a tie.
      if (std::abs(NodeDistance(i) - at) < std::abs(NodeDistance(node) - at)) node = i;
    }
    char where[96];
    std::snprintf(where, sizeof where, "a joint at %.1f (node %zu)", at, node);
    if (node == 0 || node == last) {
      fault(std::string(where) + " falls on an end of the road");
      return false;
    }
    // Joints must be listed along the road, on different nodes. Two that are close enough to land
    // on the same node are refused as well.
    if (!joints_.empty() && node <= joints_.back().node) {
      fault(std::string(where) + " does not follow the joint before (node " +
            std::to_string(joints_.back().node) + ")");
      return false;
    }
    // The later spline leaves the node along its handle as stored, turned and tilted.
    const glm::dvec3 position(Round2(nodes_[node].position.x), Round2(nodes_[node].position.y),
                              Round2(nodes_[node].position.z));
    const glm::dvec3 h = glm::dvec3(Round2(nodes_[node].direction.x), Round2(nodes_[node].direction.y),
                                    Round2(nodes_[node].direction.z)) -
                         position;
    // A positive turn swings the handle right: (0, 0, 3) turned by 90 becomes (3, 0, 0). The grade
    // adds height in proportion to the handle's plan length, so 0.1 raises that one by 0.3, on top
    // of the slope it had. The node itself keeps its direction; only the joint records the kinked
    // one.
    const double c = std::cos(Radians(j.turn)), s = std::sin(Radians(j.turn));
    const double flat = std::hypot(h.x, h.z);
    const glm::dvec3 kinked(h.x * c + h.z * s, h.y + j.grade * flat, -h.x * s + h.z * c);
    const glm::dvec3 direction = position + kinked;
    joints_.push_back({node, NodeDistance(node), j.turn, j.grade,
                       glm::dvec3(Round2(direction.x), Round2(direction.y), Round2(direction.z))});
  }
  return true;
}

LinePoint RoadLine::Designed(double distance) const {
  const double d = std::clamp(distance, 0.0, length());
  std::size_t lo = 0, hi = table_.size() - 1;
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    (table_[mid].distance < d ? lo : hi) = mid;
  }
  const Mark &a = table_[lo], &b = table_[hi];
  const double span = b.distance - a.distance;
  const double t = span > 0 ? (d - a.distance) / span : 0.0;
  // Two unit tangents blended are shorter than one, hence the normalising.
  return {a.position + (b.position - a.position) * t, Normalised(a.tangent + (b.tangent - a.tangent) * t)};
}

LiftOff RoadLine::LiftOffSpeed(double wheelRadius, double gravity) const {
  constexpr double span = 0.5, step = 0.25;
  LiftOff best;
  // Staying `span` inside both ends keeps the three samples evenly spaced; Designed clamps, which
  // would spoil the difference.
  for (double d = span; d < length() - span; d += step) {
    const glm::dvec3 p0 = Designed(d - span).position, p2 = Designed(d + span).position;
    const LinePoint p1 = Designed(d);
    const glm::dvec3& t = p1.tangent;
    // The path's second derivative with respect to its length, against the road's up.
    const glm::dvec3 bend = (p0 - 2.0 * p1.position + p2) / (span * span);
    const glm::dvec3 r = Normalised({t.z, 0.0, -t.x});
    glm::dvec3 up = Normalised({r.y * t.z - r.z * t.y, r.z * t.x - r.x * t.z, r.x * t.y - r.y * t.x});
    // The cross product comes out pointing down for an ordinary road, so it is flipped to face up.
    if (up.y < 0) up = -up;
    const double convex = -(bend.x * up.x + bend.y * up.y + bend.z * up.z);
    if (convex <= 1e-9) continue;
    // The wheel's centre rides `wheelRadius` further out, round a wider bend.
    const double centre = convex / (1 + wheelRadius * convex);
    // The wheel leaves when following the bend needs more than gravity's share along the road's
    // up. A level crest of radius 39 with a wheel of radius 1 carries the centre round 40, so at
    // gravity 10 the limit is 20. The lowest limit on the road is kept, and a road with no crest
    // leaves the speed unset.
    const double speed = std::sqrt(gravity * up.y / centre);
    if (!best.speed || speed < *best.speed) best = {speed, d};
  }
  return best;
}

BendFigures RoadLine::Figures() const {
  constexpr double step = 0.25, span = 1.0;
  BendFigures f;
  for (double d = span; d < length() - span; d += step) {
    const LinePoint p0 = At(d - span), p1 = At(d), p2 = At(d + span);
    const double run =
        std::max(std::hypot(p2.position.x - p0.position.x, p2.position.z - p0.position.z), 1e-9);
    // Wrapped to within half a turn, so headings of 179 and -179 degrees count as 2 apart, not
    // 358.
    const double turn = std::abs(
        Wrap(std::atan2(p2.tangent.x, p2.tangent.z) - std::atan2(p0.tangent.x, p0.tangent.z) + kPi, 2 * kPi) -
        kPi);
    auto grade = [](const glm::dvec3& t) { return t.y / std::max(std::hypot(t.x, t.z), 1e-9); };
    const double bend = std::abs(grade(p1.tangent)) * turn / run;
    if (bend > f.gradeTimesCurvature) {
      f.gradeTimesCurvature = bend;
      f.gradeTimesCurvatureAt = d;
    }
    // The loss of grade per unit of plan: from 0.05 to -0.05 over 2 is 0.05. A dip comes out
    // negative and is never kept.
    const double brow = (grade(p0.tangent) - grade(p2.tangent)) / run;
    if (brow > f.brow) {
      f.brow = brow;
      f.browAt = d;
    }
  }
  return f;
}

}  // namespace course
