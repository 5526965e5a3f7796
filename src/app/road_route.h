#pragma once
// The line the bot rides: every ridden surface piece of the laid segments, in the order a wheel
// meets them (within a segment from its root, piece by piece to whichever starts where the last
// one ends, across the splines it is made of), then the next segment's. Distances along it run
// on across pieces, splines and segments, so the bot can look ahead past any joint.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/object.h"
#include "engine/spline/spline.h"
#include "game/course/road_level.h"

namespace skywheel {

class RoadRoute {
 public:
  // The route over these segments, in this order (empty references are skipped).
  void Build(const std::vector<RoadLevel*>& roads);
  // True when it was built over these segments and they are all still there.
  bool BuiltFor(const std::vector<RoadLevel*>& roads) const;

  bool empty() const { return pieces_.empty(); }
  float length() const { return pieces_.empty() ? 0.0f : pieces_.back().start + pieces_.back().Length(); }
  // The distance along the route of its point nearest to a world point.
  float Project(const glm::vec3& world) const;
  // The world point at a distance along the route (clamped to its ends).
  glm::vec3 PointAt(float distance) const;
  // The segment at a distance along the route, and where along the route it begins and ends.
  RoadLevel* RoadAt(float distance) const;
  float RoadStart(const RoadLevel* road) const;
  float RoadEnd(const RoadLevel* road) const;

 private:
  struct Piece {
    engine::Ref<engine::Spline> spline;
    engine::Ref<RoadLevel> road;
    float from = 0, to = 0;  // along the spline
    float start = 0;         // along the route
    float Length() const { return to - from; }
  };
  const Piece* PieceAt(float distance) const;

  std::vector<Piece> pieces_;
  std::vector<engine::Ref<RoadLevel>> roads_;
};

}  // namespace skywheel
