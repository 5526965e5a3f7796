#include "engine/physics/physics_shapes.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_mesh_edges.h"
#include "engine/physics/physics_world_state.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {
// Below this many triangles starting a thread costs more than it saves.
constexpr int kEdgesBesideFrom = 256;
}  // namespace

std::unique_ptr<btCollisionShape> BuildShape(ColliderProxy& p, const glm::vec3& scale) {
  Collider& c = *p.collider;
  p.triangles.reset();
  p.edges.reset();
  p.seamEdges.clear();
  p.builtMesh = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  switch (c.kind()) {
    case ColliderKind::Box: {
      const auto& box = static_cast<BoxCollider&>(c);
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
      p.triangles = std::make_unique<btTriangleMesh>(true, false);
      const auto& pos = mesh->positions;
      // The mesh's own vertices and indices as they are: welding duplicates by search costs the
      // square of the vertex count (a fine road sheet took tens of milliseconds), and the edge
      // smoothing matches neighbouring triangles by position anyway.
      p.triangles->preallocateVertices(static_cast<int>(pos.size()));
      p.triangles->preallocateIndices(static_cast<int>(mesh->indices.size()));
      for (const glm::vec3& v : pos) p.triangles->findOrAddVertex(ToBt(v * scale), false);
      for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const auto i0 = mesh->indices[i], i1 = mesh->indices[i + 1], i2 = mesh->indices[i + 2];
        if (i0 >= pos.size() || i1 >= pos.size() || i2 >= pos.size()) continue;  // a broken mesh file
        p.triangles->addTriangleIndices(static_cast<int>(i0), static_cast<int>(i1), static_cast<int>(i2));
      }
      if (p.triangles->getNumTriangles() == 0) {
        shape = std::make_unique<btEmptyShape>();
        break;
      }
      // Bounds known up front spare the shape six passes over the triangles to find them.
      btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
      for (const glm::vec3& v : pos) {
        lo.setMin(ToBt(v * scale));
        hi.setMax(ToBt(v * scale));
      }
      p.triangles->setPremadeAabb(lo, hi);
      // An unquantised tree builds in a third of the time and answers queries as fast; it is
      // larger, which for the few meshes alive at once is a few hundred kilobytes.
      // The tree and the edge map are built from the same triangles, neither from the other:
      // a large mesh (a road sheet) builds its edge map on a second thread meanwhile.
      p.edges = std::make_unique<btTriangleInfoMap>();
      btTriangleMesh& triangles = *p.triangles;
      btTriangleInfoMap& edges = *p.edges;
      bool matched = false;
#ifndef __EMSCRIPTEN__
      std::future<bool> beside;
      if (triangles.getNumTriangles() >= kEdgesBesideFrom) {
        beside = std::async(std::launch::async, [&triangles, &edges] { return MatchMeshEdges(triangles, edges); });
      }
#endif
      auto bvh = std::make_unique<btBvhTriangleMeshShape>(p.triangles.get(), false);
#ifndef __EMSCRIPTEN__
      if (beside.valid()) {
        matched = beside.get();
      } else
#endif
      {
        matched = MatchMeshEdges(triangles, edges);
      }
      if (matched) {
        bvh->setTriangleInfoMap(p.edges.get());
      } else {
        btGenerateInternalEdgeInfo(bvh.get(), p.edges.get());
      }
      p.builtMesh = mesh;
      p.builtMeshVersion = mesh->version;
      shape = std::move(bvh);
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
  return BodyWorld(b).inverse() * ColliderWorld(c);
}

}  // namespace engine
