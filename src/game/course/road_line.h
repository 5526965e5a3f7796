#pragma once
// A road's centre line from its design: the polyline through the waypoints with every corner
// rounded by the widest arc that fits (no bend tighter than the waypoints allow), heights eased
// between waypoints and height marks, laid as spline nodes every kNodeSpacing units with tangents
// along the line.
//
// Distances are the designer's: arc length along the line as designed (a fine table over the
// nodes before rounding), so places and the deck's piece fractions stay put when the stored
// nodes round. Points and directions are the engine's own spline over the stored nodes, sampled
// as the template asks (the game bends its meshes by fractions of that spline's length): an item
// lands on the surface the game builds at its fraction of the road.
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/spline/spline.h"
#include "game/course/road_design.h"

namespace course {

// Spline nodes along the rounded centre line, and the samples per segment the template asks for.
inline constexpr double kNodeSpacing = 12.0;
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
  double Resolve(const RoadPlace& place) const { return place.z ? DistanceAtZ(*place.z) : place.distance; }
  BendFigures Figures() const;

 private:
  struct Mark {
    double distance;
    double z;
  };
  std::vector<engine::SplineNode> nodes_;
  std::vector<Mark> table_;  // the designer's distances, with the local z reached there
  std::unique_ptr<engine::Spline> spline_;
  double minRadius_ = 0;
};

// Rounds to 0.01 as the templates store every coordinate (halves to even).
double Round2(double v);

}  // namespace course
