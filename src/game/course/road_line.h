#pragma once
// A road's centre line from its design: the polyline through the waypoints with every corner
// rounded by the widest arc that fits (no bend tighter than the waypoints allow), heights eased
// between waypoints and height marks, laid as spline nodes every kNodeSpacing units with tangents
// along the line; or a line laid from legs, its heights from the grade along them. Its nodes may be
// cut into several splines at joints, each later spline leaving its first node kinked.
//
// Distances are the designer's: arc length along the line as designed (a fine table over the
// nodes before rounding), so places and the deck's piece fractions stay put when the stored
// nodes round. Points and directions are the engine's own spline over the stored nodes, sampled
// as the template asks (the game bends its meshes by fractions of that spline's length): an item
// lands on the surface the game builds at its fraction of the road.
#include <algorithm>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/spline/spline.h"
#include "game/course/road_design.h"

namespace course {

// The samples per segment the template asks for.
inline constexpr int kSamplesPerSegment = 8;
// The designer's distances: a table of this many steps per node (0.2 units apart).
inline constexpr int kMeasureSteps = 60;
// The widest arc a corner is rounded with.
inline constexpr double kMaxCornerRadius = 70.0;
// How far a height mark may lie from the line it sets the height of.
inline constexpr double kHeightMarkReach = 0.5;

struct LinePoint {
  glm::dvec3 position{0.0};
  glm::dvec3 tangent{0, 0, 1};  // normalised
};

// Where a new spline of the road begins: its first node (the earlier spline's last), the designer's
// distance there, the kink, and that node's direction point on the later spline (as stored).
struct SplineJoint {
  std::size_t node = 0;
  double distance = 0;
  double turn = 0, grade = 0;  // degrees to the right; rise per unit, steeper
  glm::dvec3 direction{0.0};
};

// The lowest speed at which a wheel rolling along the line leaves it, and where: where v^2 x the
// convex curvature of the wheel centre's path (along the road's normal) reaches g x the normal's
// upward part. No speed when the line is nowhere convex.
struct LiftOff {
  std::optional<double> speed;
  double at = 0;
};

// What lifts a fast wheel off the ridden sheet, with the distance where each is worst.
struct BendFigures {
  double gradeTimesCurvature = 0;  // rise per unit along the line x 1 / bend radius
  double gradeTimesCurvatureAt = 0;
  double brow = 0;  // grade lost per unit along the line
  double browAt = 0;
};

class RoadLine {
 public:
  // Nothing (with a fault naming `file`) when the waypoints cannot make a line.
  static std::optional<RoadLine> Build(const RoadDesign& design, const std::string& file,
                                       std::vector<std::string>& faults);

  // The nodes as the template stores them (rounded to 0.01).
  const std::vector<engine::SplineNode>& nodes() const { return nodes_; }
  const engine::Spline& spline() const { return *spline_; }
  // The designer's length of the line; At(length()) is its end.
  double length() const { return table_.back().distance; }
  // The tightest corner radius the waypoints allowed.
  double minRadius() const { return minRadius_; }

  LinePoint At(double distance) const;
  // Degrees from +z towards +x.
  double Heading(double distance) const;
  // Level, to the right of the direction of travel.
  glm::dvec3 Right(double distance) const;
  // `lateral` to the right of the centre line and `lift` above it.
  glm::dvec3 SurfacePoint(double distance, double lateral, double lift) const;
  // Where the line first reaches local z, to a sample of the measuring table (its length when
  // it never does).
  double DistanceAtZ(double z) const;
  double Resolve(const RoadPlace& place) const {
    if (place.z) return DistanceAtZ(*place.z);
    return place.beforeEnd ? length() - *place.beforeEnd : place.distance;
  }
  BendFigures Figures() const;
  // The designer's own curve (the nodes before rounding, in double precision) at `distance`: what
  // its curvature is measured on.
  LinePoint Designed(double distance) const;
  LiftOff LiftOffSpeed(double wheelRadius, double gravity) const;

  // In the order along the road; none when the road is one spline.
  const std::vector<SplineJoint>& joints() const { return joints_; }
  // The designer's distance of node `i`.
  double NodeDistance(std::size_t i) const {
    return table_[std::min(i * kMeasureSteps, table_.size() - 1)].distance;
  }

 private:
  struct Mark {
    double distance;
    glm::dvec3 position, tangent;
  };
  using Fault = std::function<void(const std::string&)>;
  // Cuts the nodes at `joints` (each at the node nearest its place); false with a fault when a
  // joint falls on an end of the road or on the node of the one before.
  bool Join(const std::vector<RoadJoint>& joints, const Fault& fault);

  std::vector<engine::SplineNode> nodes_;
  std::vector<Mark> table_;  // the designer's distances along the curve before rounding
  std::vector<SplineJoint> joints_;
  std::unique_ptr<engine::Spline> spline_;
  double minRadius_ = 0;
};

// How high a wheel at `speed` hops off a joint whose later spline leaves lower (a convex crease):
// thrown up at about speed x the grade kink, it rises (speed x kink)^2 / 2g. 0 for a concave one.
double JointHop(const SplineJoint& joint, double speed, double gravity);

// Rounds to 0.01 as the templates store every coordinate (halves to even).
double Round2(double v);

}  // namespace course
