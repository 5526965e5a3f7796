/*
 * Registers the rigid body and the box, sphere, capsule and mesh colliders with the type registry,
 * one call each.
 */
#include "engine/physics/register.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace engine {

void RegisterPhysicsComponents() {
  TypeRegistry::Register<RigidBody>();
  TypeRegistry::Register<BoxCollider>();
  TypeRegistry::Register<SphereCollider>();
  TypeRegistry::Register<CapsuleCollider>();
  TypeRegistry::Register<MeshCollider>();
}

}  // namespace engine
