#pragma once
// Continuous collision for bodies of several colliders, which Bullet does not sweep itself.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_world.h"

namespace engine {

struct BodyProxy;

// A body of several colliders moved this step from `before`: a sphere fitted inside each child is
// swept along the child's path, and the body is held back where the first of them meets a shape
// (as Bullet holds back a convex body), so a fast rider cannot pass through a thin road.
void SweepChildren(PhysicsWorld::Impl& impl, BodyProxy& p, const btTransform& before);

}  // namespace engine
