#include "game/course/road_direction.h"

#include "engine/core/scene_object.h"

void RoadDirection::Describe(engine::TypeBuilder& t) { t.Field("spline", &RoadDirection::spline); }

glm::vec3 RoadDirection::GetWorldPos() const {
  if (!spline) return glm::vec3(0.0f);
  return spline->transform().position();
}

glm::vec3 RoadDirection::GetTangent(const glm::vec3& position) const {
  if (!spline) return transform().forward();
  const glm::vec3 tangent = spline->Project(position).tangent;
  const float length = glm::length(tangent);
  // A degenerate spline (one node) has no heading of its own; fall back to the piece's.
  if (length < 1e-6f) return transform().forward();
  return tangent / length;
}
