#pragma once
// A triangle mesh collider's Bullet data (its triangles, their tree and their edge map), built
// from a copy of the mesh, so a large one can be built on a worker thread between the frame its
// collider is enabled and the physics step it joins the world at.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <future>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace engine {

struct Mesh;

struct CookedMesh {
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btTriangleInfoMap> edges;
  std::unique_ptr<btBvhTriangleMeshShape> shape;  // null when no whole triangle is left
};

// `positions` scaled by `scale`; index triples that point past the positions are skipped.
CookedMesh CookMesh(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices,
                    const glm::vec3& scale);

// A cook under way for one version of a mesh at one scale.
struct MeshCook {
  const Mesh* mesh = nullptr;
  std::uint64_t version = 0;
  glm::vec3 scale{1.0f};
  std::future<CookedMesh> result;
  bool Matches(const Mesh* m, const glm::vec3& s) const;
};

// Starts cooking `mesh` on a worker thread when it is large enough to be worth one (and the
// platform has threads); null otherwise.
std::unique_ptr<MeshCook> StartMeshCook(const Mesh& mesh, const glm::vec3& scale);

}  // namespace engine
