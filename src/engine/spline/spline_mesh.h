#pragma once
// Meshes bent along a spline, rebuilt whenever the spline is. The spline is the `spline` field,
// or else the nearest Spline on this object or above it. The result is shared with the other
// components of the same object through their MeshPtr fields named "mesh" or "sharedMesh" (a
// renderer draws it, a mesh collider collides with the same triangles).
#include <glm/glm.hpp>
#include <vector>

#include "engine/content/mesh.h"
#include "engine/core/event.h"
#include "engine/spline/spline.h"

namespace engine {

class SplineMeshBase : public Behaviour {
 public:
  static void Describe(TypeBuilder& t);

  Ref<Spline> spline;
  float from = 0;  // part of the spline covered, as percents
  float to = 1;

  // The built mesh, in this object's local space (null before the first build).
  const MeshPtr& mesh() const { return mesh_; }
  Spline* FindSpline() const;
  void Rebuild();
  // Raised after every rebuild.
  Event<>& rebuilt() { return rebuilt_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Builds into `out` in the spline's space.
  virtual void Build(const Spline& s, Mesh& out) const = 0;

 private:
  MeshPtr mesh_;
  Disposable subscription_;
  Event<> rebuilt_;
};

// A 2D profile (x right, y up) swept along the spline: a road surface, a railing, a kerb.
class SplineProfileMesh : public SplineMeshBase {
 public:
  static void Describe(TypeBuilder& t);

  // Empty = a flat strip `width` wide, facing up.
  std::vector<glm::vec2> profile;
  float width = 4;
  bool closed = false;
  // Distance between cross-sections along the curve.
  float step = 1;
  glm::vec4 color{1.0f};

 protected:
  void Build(const Spline& s, Mesh& out) const override;
};

// A source mesh laid end to end along the spline and bent to follow it (its z along the curve).
class SplineBentMesh : public SplineMeshBase {
 public:
  static void Describe(TypeBuilder& t);

  MeshPtr sourceMesh;
  // Copies to lay; 0 = as many as fit, stretched to fill the covered part exactly.
  int count = 0;
  float spacing = 0;

 protected:
  void Build(const Spline& s, Mesh& out) const override;
};

// The spline types, the SplineNode converter and (through it) the content layer's.
void RegisterSplineTypes();

}  // namespace engine
