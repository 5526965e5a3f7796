#pragma once
// Spheres and capsules meet a mesh collider whose mesh knows its exact surface (a road deck swept
// along a spline) on that surface: the contact point, normal and depth come from the nearest
// point of the smooth surface, so a wheel rolls over climbing bends, brows, seams and the joints
// between pieces as over the road that was designed, with no facet or edge to kick it. Other
// shapes, and meshes without a surface, collide with the triangles as before.
#include <btBulletCollisionCommon.h>

#include <memory>

namespace engine {

// The collision algorithms, registered with a dispatcher for as long as they live.
class SurfaceContacts {
 public:
  SurfaceContacts(btCollisionConfiguration& config, btCollisionDispatcher& dispatcher);
  ~SurfaceContacts();
  SurfaceContacts(const SurfaceContacts&) = delete;
  SurfaceContacts& operator=(const SurfaceContacts&) = delete;

 private:
  struct Funcs;
  std::unique_ptr<Funcs> funcs_;
};

}  // namespace engine
