/*
 * Turns a collider's settings and a scale into a Bullet shape, and works out where that shape sits
 * in the world or relative to a body. Scale is baked into the shape, since the placements are made
 * from position and rotation alone. BuildShape notes in the proxy what it built from, and
 * ShapeOutdated compares those notes with the present state.
 */
#include "engine/physics/physics_shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_mesh_cook.h"
#include "engine/physics/physics_world_state.h"
#include "engine/physics/rigid_body.h"

namespace engine {

std::unique_ptr<btCollisionShape> BuildShape(ColliderProxy& p, const glm::vec3& scale) {
  Collider& c = *p.collider;
  // A mesh shape built earlier reads these triangles and edges through raw pointers, so it must
  // not be queried once they are reset.
  p.triangles.reset();
  p.edges.reset();
  p.seamEdges.clear();
  p.surface.reset();
  p.builtMesh = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  switch (c.kind()) {
    case ColliderKind::Box: {
      const auto& box = static_cast<BoxCollider&>(c);
      // Bullet takes half extents: size 2 at scale 3 gives 3. The floor keeps a flat box from
      // having zero thickness.
      shape =
          std::make_unique<btBoxShape>(ToBt(glm::max(AbsScale(box.size) * scale * 0.5f, glm::vec3(1e-4f))));
      break;
    }
    case ColliderKind::Sphere: {
      const auto& s = static_cast<SphereCollider&>(c);
      const float r = std::abs(s.radius) * std::max({scale.x, scale.y, scale.z});
      shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
      break;
    }
    case ColliderKind::Capsule: {
      const auto& cap = static_cast<CapsuleCollider&>(c);
      const int axis = std::clamp(cap.direction, 0, 2);
      const float radial = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = std::max(std::abs(cap.radius) * radial, 1e-4f);
      // Bullet's capsule height leaves out the two caps: height 2 with radius 0.5 gives a cylinder
      // of 1. A height below the diameter gives 0, a sphere.
      const float cylinder = std::max(std::abs(cap.height) * scale[axis] - 2 * r, 0.0f);
      if (axis == 0) {
        shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      } else if (axis == 2) {
        shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      } else {
        shape = std::make_unique<btCapsuleShape>(r, cylinder);
      }
      break;
    }
    case ColliderKind::Mesh: {
      const auto& mc = static_cast<MeshCollider&>(c);
      const Mesh* mesh = mc.sharedMesh.get();
      if (!mesh || mesh->indices.size() < 3) {
        Log::Warning("MeshCollider on '" + c.sceneObject().name() + "' has no triangles");
        shape = std::make_unique<btEmptyShape>();
        break;
      }
      // A cook started when the collider was enabled, if it is of this mesh at this scale.
      CookedMesh cooked = p.cook && p.cook->Matches(mesh, scale) ? p.cook->result.get()
                                                                  : CookMesh(mesh->positions, mesh->indices, scale);
      // A matching cook's result was moved out by get(), which waits for an unfinished worker; one
      // that doesn't match is dropped here unused.
      p.cook.reset();
      if (!cooked.shape) {
        shape = std::make_unique<btEmptyShape>();
        break;
      }
      // Moving the pointers leaves the objects in place, so the shape's links to its triangles and
      // edges still hold.
      p.triangles = std::move(cooked.triangles);
      p.edges = std::move(cooked.edges);
      shape = std::move(cooked.shape);
      p.builtMesh = mesh;
      p.builtMeshVersion = mesh->version;
      // The exact surface is the mesh's at its own size.
      if (glm::all(glm::lessThan(glm::abs(scale - glm::vec3(1.0f)), glm::vec3(1e-5f))))
        p.surface = mesh->surface;
      break;
    }
  }
  p.builtScale = scale;
  return shape;
}

bool ShapeOutdated(const ColliderProxy& p, const glm::vec3& scale) {
  if (glm::any(glm::greaterThan(glm::abs(scale - p.builtScale), glm::vec3(1e-5f)))) return true;
  if (p.collider->kind() == ColliderKind::Mesh) {
    const auto& mc = static_cast<const MeshCollider&>(*p.collider);
    if (mc.sharedMesh.get() != p.builtMesh) return true;
    // The same mesh object can change its contents, which only the version shows.
    if (p.builtMesh && p.builtMesh->version != p.builtMeshVersion) return true;
  }
  return false;
}

// World placement of a collider's shape: its object's position and rotation, moved by `center`.
btTransform ColliderWorld(const Collider& c) {
  const Transform& t = c.sceneObject().transform();
  return MakeTransform(t.TransformPoint(c.center), t.rotation());
}

btTransform BodyWorld(const RigidBody& b) {
  const Transform& t = b.sceneObject().transform();
  return MakeTransform(t.position(), t.rotation());
}

// A collider's placement relative to the body it belongs to.
btTransform ChildLocal(const Collider& c, const RigidBody& b) {
  // With no rotation, a body at x = 10 and a collider at x = 12 give an offset of 2.
  return BodyWorld(b).inverse() * ColliderWorld(c);
}

}  // namespace engine
