#pragma once
// Contacts: the smoothing of road-mesh contacts as Bullet makes them, and after each step the
// diff against the last one, told to the behaviours as enter, stay and exit.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_world.h"

namespace engine {

// Smooths contacts on the inner edges of triangle meshes, so a wheel rolling across the seam of
// two road triangles is not kicked up by the edge. Bullet's edge utility reads the road as side B.
bool AdjustMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                       const btCollisionObjectWrapper* w1, int partId1, int index1);
// Rolling resistance belongs to the body (a wheel), not to the road: the two simply add up.
btScalar CombinedRolling(const btCollisionObject* a, const btCollisionObject* b);
btScalar CombinedSpinning(const btCollisionObject* a, const btCollisionObject* b);

// Contacts of the step just taken against the last one's, delivered as enter, stay and exit.
void ReportContacts(PhysicsWorld::Impl& impl);

}  // namespace engine
