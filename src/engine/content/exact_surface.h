#pragma once
// The smooth surface a generated mesh stands for, when its maker knows it (a profile swept along a
// spline): the mesh's flat facets are only what is drawn, and physics meets a rolling wheel on
// the surface itself, so no facet, seam or crease between triangles can lift it.
#include <glm/glm.hpp>
#include <memory>

namespace engine {

struct SurfacePoint {
  glm::vec3 point{0.0f};      // on the surface
  glm::vec3 normal{0, 1, 0};  // away from the surface, towards the side ridden on
  // Along the normal from the surface to the point asked about: below zero inside (under the
  // ridden side), never more than the distance to the surface's nearest point.
  float distance = 0;
};

class ExactSurface {
 public:
  virtual ~ExactSurface() = default;
  // The surface nearest `p` (in the mesh's space), when it lies within `reach` of it. `hint`, when
  // given, is where the last search for a point moving near this one ended: the search starts
  // there and leaves it where this one ended (start it at -1).
  virtual bool Nearest(const glm::vec3& p, float reach, SurfacePoint& out, int* hint = nullptr) const = 0;
  // The same surface seen from a space `toMesh` maps it into; null unless that is a rigid move.
  virtual std::shared_ptr<const ExactSurface> Placed(const glm::mat4& toMesh) const = 0;
};

}  // namespace engine
