#pragma once
// Colliders: the shapes physics sees. A collider on an object with a rigid body (or below one) is
// part of that body; without a body it is static, and moves when its transform moves. A trigger
// volume (isTrigger) has no contact response and reports the colliders that enter it.
//
// Tag and layer are the scene object's. Change shape fields before the collider is enabled, or
// call Refresh() afterwards.
#include <glm/glm.hpp>
#include <memory>

#include "engine/content/mesh.h"
#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

namespace engine {

class RigidBody;
struct ColliderProxy;

enum class ColliderKind { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
 public:
  static void Describe(TypeBuilder& t);

  bool isTrigger = false;
  glm::vec3 center{0.0f};  // local offset of the shape
  float friction = 0.6f;
  float bounciness = 0.0f;

  virtual ColliderKind kind() const = 0;
  // The rigid body this collider belongs to, or null when it is static.
  RigidBody* attachedRigidBody() const;
  // The closest hit of the ray on this collider alone (triggers too).
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfiniteDistance) const;
  // World bounds as physics sees them.
  Bounds bounds() const;
  // Rebuilds the shape after its fields changed while enabled.
  void Refresh();

  ~Collider() override;
  void OnEnable() override;
  void OnDisable() override;

 public:
  // --- physics internals ---
  ColliderProxy* proxy_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  static void Describe(TypeBuilder& t);
  glm::vec3 size{1.0f};
  ColliderKind kind() const override { return ColliderKind::Box; }
};

class SphereCollider : public Collider {
 public:
  static void Describe(TypeBuilder& t);
  float radius = 0.5f;
  ColliderKind kind() const override { return ColliderKind::Sphere; }
};

class CapsuleCollider : public Collider {
 public:
  static void Describe(TypeBuilder& t);
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int direction = 1;    // axis of the capsule: 0 = x, 1 = y, 2 = z
  ColliderKind kind() const override { return ColliderKind::Capsule; }
};

// A static triangle mesh (roads, ramps). Seams between its triangles are smoothed so a wheel
// rolls across them without bumps. On a rigid body only a kinematic one makes sense.
class MeshCollider : public Collider {
 public:
  static void Describe(TypeBuilder& t);
  MeshPtr sharedMesh;
  // A mesh laid well ahead of anything that could touch it may join the world this many physics
  // steps after it is enabled (each time it is), so a large one's shape is built on a worker
  // while the game goes on rather than while the step waits for it. A count of steps, never "when
  // ready": the step it joins at is the same on every run and every machine. Set before the next
  // step; not saved.
  int joinDelaySteps = 0;
  ColliderKind kind() const override { return ColliderKind::Mesh; }
};

}  // namespace engine
