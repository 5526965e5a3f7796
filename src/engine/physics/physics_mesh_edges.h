#pragma once
// The internal-edge map of a triangle mesh (which edges are shared, and at what angle), so contacts
// on an edge between two triangles are smoothed as on the triangles' faces.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletCollisionCommon.h>

namespace engine {

// Fills `edges` for `mesh` (one part, 32-bit indices, float vertices); `edges` keeps its
// thresholds. Returns false, with `edges` untouched, for a mesh of any other layout.
bool MatchMeshEdges(btTriangleMesh& mesh, btTriangleInfoMap& edges);

}  // namespace engine
