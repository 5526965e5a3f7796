#pragma once
// The true surface of an open profile swept along a spline, as SplineProfileMesh sweeps it: for
// physics, the point of it nearest any point, found on the curve itself rather than on the
// mesh's facets. Built from a copy of the spline's nodes, so it stays valid (and unchanged) while
// the spline is edited or gone; a rebuilt mesh brings a new one.
#include <glm/glm.hpp>
#include <vector>

#include "engine/content/exact_surface.h"
#include "engine/spline/spline.h"

namespace engine {

class SweptSurface final : public ExactSurface {
 public:
  // A cross-section of the sweep: where the mesh has one.
  struct Section {
    float percent = 0;
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0};
    glm::vec3 up{0, 1, 0};
  };

  // `profile` traced left to right (its ridden side up); `sections` in order along the curve,
  // two or more; `toMesh` a rigid placement of the spline's space in the mesh's.
  SweptSurface(std::vector<SplineNode> nodes, std::vector<glm::vec2> profile, std::vector<Section> sections,
               const glm::mat4& toMesh = glm::mat4(1.0f));

  bool Nearest(const glm::vec3& p, float reach, SurfacePoint& out, int* hint = nullptr) const override;
  std::shared_ptr<const ExactSurface> Placed(const glm::mat4& toMesh) const override;

 private:
  // How far `q` is (squared) from section k's profile line.
  float SectionDistance2(std::size_t k, const glm::vec3& q) const;
  // The profile point nearest (x, y) in a section's plane, and the profile edge it lies on.
  glm::vec2 NearestOnProfile(const glm::vec2& q, int& edge) const;

  std::vector<SplineNode> nodes_;
  std::vector<glm::vec2> profile_;
  std::vector<Section> sections_;
  float profileReach_ = 0;  // farthest profile point from the curve
  glm::mat4 toMesh_, fromMesh_;
  bool placed_ = false;  // toMesh is not the identity
};

}  // namespace engine
