#pragma once
// What the ride tests of whole segments share: a segment stripped to its road and rails, and a
// heading along the road piece under the wheel.
#include <algorithm>
#include <glm/glm.hpp>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/spline/spline.h"
#include "game/course/road_direction.h"
#include "game/course/road_level.h"
#include "support/road_ride.h"

namespace course_testing {

// Coins, flags, the goal and obstacles go: they are the rider's business, not the wheel's. Every
// collider but the road's ("Road"-tagged) and the rails' is removed, the outermost of nested ones
// only (destroying it takes its children along).
inline void KeepRoadAndRails(std::initializer_list<RoadLevel*> segments) {
  std::vector<engine::SceneObject*> extras;
  for (RoadLevel* segment : segments) {
    segment->sceneObject().Visit([&](engine::SceneObject& o) {
      if (o.CompareTag("Road") || o.GetComponents<engine::Collider>().empty()) return;
      if (o.parent() && o.parent()->name().find("Rail") != std::string::npos) return;
      for (const engine::SceneObject* up = o.parent(); up; up = up->parent()) {
        if (std::find(extras.begin(), extras.end(), up) != extras.end()) return;
      }
      extras.push_back(&o);
    });
  }
  for (engine::SceneObject* o : extras) engine::DestroyImmediate(o);
}

// Along the road piece under a place: its direction's tangent, turned a little towards the centre
// line so a long ride stays in the middle of the deck; the last heading where no piece is found.
class HeadingAlongRoad {
 public:
  glm::vec3 operator()(const glm::vec3& p) {
    engine::RaycastHit hit;
    if (!testing_support::RideSurfaceBelow(p, hit) || !hit.collider) return last_;
    const RoadDirection* dir = hit.collider->sceneObject().GetComponent<RoadDirection>();
    if (!dir || !dir->Spline()) return last_;
    const engine::Spline& s = *dir->Spline();
    glm::vec3 t = s.transform().TransformDirection(dir->GetTangent(s.transform().InverseTransformPoint(p)));
    t.y = 0;
    if (glm::length(t) < 1e-4f) return last_;
    t = glm::normalize(t);
    glm::vec3 off = s.ProjectWorld(p).position - p;
    off.y = 0;
    off -= t * glm::dot(off, t);
    last_ = glm::normalize(t + off * 0.3f);
    return last_;
  }
  void Reset() { last_ = glm::vec3(0, 0, 1); }

 private:
  glm::vec3 last_{0, 0, 1};
};

}  // namespace course_testing
