#pragma once
// Added at run time to every "Road"-tagged bent mesh of a segment: the road's heading at a point,
// which the follow camera turns to.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/spline/spline.h"

class RoadDirection : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Spline> spline;

  engine::Spline* Spline() const { return spline.get(); }
  void SetSpline(engine::Spline* value) { spline = value; }

  // World position of the spline's object; zero without a spline.
  glm::vec3 GetWorldPos() const;
  // Unit tangent of the curve sample nearest to `position` (spline space); without a spline, this
  // object's forward direction.
  glm::vec3 GetTangent(const glm::vec3& position) const;
};
