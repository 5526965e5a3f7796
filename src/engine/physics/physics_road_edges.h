#pragma once
// Road pieces and segments are separate meshes: the edges where one meets the next are matched up
// so a wheel crossing from one to the other is smoothed as it is inside one mesh.
#include "engine/physics/physics_world.h"

namespace engine {

struct ColliderProxy;

bool IsRoadMesh(const ColliderProxy& p);
void QueueEdgeLink(PhysicsWorld::Impl& impl, ColliderProxy& p);
// Links the queued meshes and the meshes that touch them.
void LinkRoadEdges(PhysicsWorld::Impl& impl);

}  // namespace engine
