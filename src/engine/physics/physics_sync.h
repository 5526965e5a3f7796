#pragma once
// Keeping Bullet's world in step with the scene: colliders joining and leaving (as objects of
// their own or as parts of a body), bodies put into the world with their component's settings.
#include <glm/glm.hpp>

#include "engine/physics/physics_world.h"

namespace engine {

class Collider;
class SceneObject;
struct BodyProxy;
struct ColliderProxy;

void MarkSubtreeDirty(PhysicsWorld::Impl& impl, SceneObject& root);
void DetachCollider(PhysicsWorld::Impl& impl, ColliderProxy& p);
void AttachCollider(PhysicsWorld::Impl& impl, ColliderProxy& p);
BodyProxy* FindCarrier(const Collider& c);
void RemoveBodyFromWorld(PhysicsWorld::Impl& impl, BodyProxy& p);
// (Re)configures a body from its component and puts it into the world.
void AddBodyToWorld(PhysicsWorld::Impl& impl, BodyProxy& p, const glm::vec3& gravity);

}  // namespace engine
