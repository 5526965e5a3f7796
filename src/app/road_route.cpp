/*
 * Chains the road splines of a list of segments into one line measured by a single distance. Build
 * fills the piece list with spans whose starts add up, and the lookups walk that list from the
 * front. BuiltFor tells whether the list still fits the given segments, which matters because
 * Project and PointAt use the stored splines without testing them.
 */
#include "app/road_route.h"

#include <algorithm>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/spline/spline_mesh.h"

namespace skywheel {

namespace {

// A piece's start this close to the last one's end is the way on (the road check allows far
// smaller gaps; this only has to tell the way on from other pieces).
constexpr float kJoinReach = 5.0f;

}  // namespace

void RoadRoute::Build(const std::vector<RoadLevel*>& roads) {
  pieces_.clear();
  roads_.clear();
  float start = 0.0f;
  for (RoadLevel* road : roads) {
    if (!road) continue;
    roads_.emplace_back(road);
    std::vector<Piece> left;
    road->sceneObject().Visit([&](engine::SceneObject& o) {
      if (!o.CompareTag("Road") || !o.activeInHierarchy()) return;
      for (engine::SplineMeshBase* m : o.GetComponents<engine::SplineMeshBase>()) {
        engine::Spline* s = m->FindSpline();
        if (!s || s->length() <= 0.0f) continue;
        Piece p;
        p.spline = s;
        p.road = road;
        // A mesh may run backwards along its spline, so its fractions are ordered first, then
        // scaled: 0.75 to 0.25 on a spline 200 long gives 50 to 150.
        p.from = std::clamp(std::min(m->from, m->to), 0.0f, 1.0f) * s->length();
        p.to = std::clamp(std::max(m->from, m->to), 0.0f, 1.0f) * s->length();
        if (p.to > p.from) left.push_back(p);
      }
    });
    const auto endOf = [](const Piece& p, bool atStart) {
      return p.spline->transform().TransformPoint(
          p.spline->EvaluateAtDistance(atStart ? p.from : p.to).position);
    };
    // From the root, each time on to the piece that starts nearest to where the last one ends.
    glm::vec3 at = road->transform().position();
    float reach = std::numeric_limits<float>::max();  // the first piece is whichever starts nearest the root
    while (!left.empty()) {
      auto next = std::min_element(left.begin(), left.end(), [&](const Piece& a, const Piece& b) {
        return glm::distance(endOf(a, true), at) < glm::distance(endOf(b, true), at);
      });
      // Past the first piece only a start within 5 units goes on; whatever is still in `left` then
      // stays off the route.
      if (glm::distance(endOf(*next, true), at) > reach) break;
      Piece p = *next;
      left.erase(next);
      p.start = start;
      start += p.Length();
      at = endOf(p, false);
      reach = kJoinReach;
      pieces_.push_back(p);
    }
  }
}

bool RoadRoute::BuiltFor(const std::vector<RoadLevel*>& roads) const {
  std::size_t k = 0;
  for (RoadLevel* road : roads) {
    if (!road) continue;
    if (k >= roads_.size() || roads_[k].get() != road) return false;
    ++k;
  }
  if (k != roads_.size()) return false;
  // Matching segments are not enough: an emptied spline reference also calls for a new build.
  for (const Piece& p : pieces_) {
    if (!p.spline) return false;
  }
  return true;
}

float RoadRoute::Project(const glm::vec3& world) const {
  float best = std::numeric_limits<float>::max(), along = 0.0f;
  for (const Piece& p : pieces_) {
    const engine::Spline& s = *p.spline;
    const engine::SplineSample near = s.Project(s.transform().InverseTransformPoint(world));
    // The nearest point may lie on a part of the spline outside this piece. Nearest at 170 on a
    // piece from 50 to 150 that starts at 300 clamps to 150 and gives 400 along.
    const float d = std::clamp(near.distance, p.from, p.to);
    const glm::vec3 point =
        s.transform().TransformPoint(d == near.distance ? near.position : s.EvaluateAtDistance(d).position);
    const float gap = glm::distance(point, world);
    if (gap < best) best = gap, along = p.start + (d - p.from);
  }
  return along;
}

// A joint belongs to the piece after it. Distances below zero give the first piece, those past the
// end the last.
const RoadRoute::Piece* RoadRoute::PieceAt(float distance) const {
  if (pieces_.empty()) return nullptr;
  for (const Piece& p : pieces_) {
    if (distance < p.start + p.Length()) return &p;
  }
  return &pieces_.back();
}

glm::vec3 RoadRoute::PointAt(float distance) const {
  const Piece* p = PieceAt(distance);
  if (!p) return glm::vec3(0.0f);
  const float d = std::clamp(p->from + (distance - p->start), p->from, p->to);
  return p->spline->transform().TransformPoint(p->spline->EvaluateAtDistance(d).position);
}

RoadLevel* RoadRoute::RoadAt(float distance) const {
  const Piece* p = PieceAt(distance);
  return p ? p->road.get() : nullptr;
}

float RoadRoute::RoadStart(const RoadLevel* road) const {
  for (const Piece& p : pieces_) {
    if (p.road.get() == road) return p.start;
  }
  return 0.0f;
}

// Pieces lie in route order, so the last match holds the end; a road not on the route gives 0.
float RoadRoute::RoadEnd(const RoadLevel* road) const {
  float end = 0.0f;
  for (const Piece& p : pieces_) {
    if (p.road.get() == road) end = p.start + p.Length();
  }
  return end;
}

}  // namespace skywheel
