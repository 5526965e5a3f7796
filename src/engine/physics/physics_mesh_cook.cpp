#include "engine/physics/physics_mesh_cook.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "engine/content/mesh.h"
#include "engine/physics/physics_mesh_edges.h"

namespace engine {

namespace {
// Below this many triangles a second thread costs more than it saves. The web build has none.
#ifdef __EMSCRIPTEN__
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif
constexpr std::size_t kThreadFrom = 256;

btVector3 Bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
}  // namespace

CookedMesh CookMesh(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices,
                    const glm::vec3& scale) {
  CookedMesh out;
  out.triangles = std::make_unique<btTriangleMesh>(true, false);
  btTriangleMesh& triangles = *out.triangles;
  // The mesh's own vertices and indices as they are: welding duplicates by search costs the
  // square of the vertex count (a fine road sheet took tens of milliseconds), and the edge
  // smoothing matches neighbouring triangles by position anyway.
  triangles.preallocateVertices(static_cast<int>(positions.size()));
  triangles.preallocateIndices(static_cast<int>(indices.size()));
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (const glm::vec3& v : positions) {
    const btVector3 p = Bt(v * scale);
    triangles.findOrAddVertex(p, false);
    lo.setMin(p);
    hi.setMax(p);
  }
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const auto i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
    if (i0 >= positions.size() || i1 >= positions.size() || i2 >= positions.size()) continue;  // a broken file
    triangles.addTriangleIndices(static_cast<int>(i0), static_cast<int>(i1), static_cast<int>(i2));
  }
  if (triangles.getNumTriangles() == 0) return out;
  // Bounds known up front spare the shape six passes over the triangles to find them.
  triangles.setPremadeAabb(lo, hi);
  // The tree and the edge map are built from the same triangles, neither from the other: a large
  // mesh builds its edge map on a second thread meanwhile. An unquantised tree builds in a third
  // of the time and answers queries as fast; it is larger, a few hundred kilobytes for the few
  // meshes alive at once.
  out.edges = std::make_unique<btTriangleInfoMap>();
  btTriangleInfoMap& edges = *out.edges;
  std::future<bool> beside;
  if (kThreads && static_cast<std::size_t>(triangles.getNumTriangles()) >= kThreadFrom) {
    beside = std::async(std::launch::async, [&triangles, &edges] { return MatchMeshEdges(triangles, edges); });
  }
  out.shape = std::make_unique<btBvhTriangleMeshShape>(&triangles, false);
  const bool matched = beside.valid() ? beside.get() : MatchMeshEdges(triangles, edges);
  if (matched) {
    out.shape->setTriangleInfoMap(&edges);
  } else {
    btGenerateInternalEdgeInfo(out.shape.get(), &edges);
  }
  return out;
}

bool MeshCook::Matches(const Mesh* m, const glm::vec3& s) const {
  return m == mesh && m && m->version == version && glm::all(glm::lessThanEqual(glm::abs(s - scale), glm::vec3(1e-5f)));
}

std::unique_ptr<MeshCook> StartMeshCook(const Mesh& mesh, const glm::vec3& scale) {
  if (!kThreads || mesh.triangleCount() < kThreadFrom) return nullptr;
  auto cook = std::make_unique<MeshCook>();
  cook->mesh = &mesh;
  cook->version = mesh.version;
  cook->scale = scale;
  // The worker reads its own copy: the mesh may change, or go, before the cook is collected.
  cook->result = std::async(std::launch::async, [positions = mesh.positions, indices = mesh.indices, scale] {
    return CookMesh(positions, indices, scale);
  });
  return cook;
}

}  // namespace engine
