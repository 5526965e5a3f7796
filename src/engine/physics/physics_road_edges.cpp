#include "engine/physics/physics_road_edges.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world_state.h"

namespace engine {

bool IsRoadMesh(const ColliderProxy& p) {
  return p.object && p.edges && p.triangles && !p.collider->isTrigger &&
         p.collider->kind() == ColliderKind::Mesh;
}

void QueueEdgeLink(PhysicsWorld::Impl& impl, ColliderProxy& p) {
  if (p.linkEdges || !IsRoadMesh(p)) return;
  p.linkEdges = true;
  impl.edgesToLink.push_back(&p);
}

namespace {

// Collects triangles (in world space) of a road mesh that lie within given bounds.
struct WorldTriangles : btTriangleCallback {
  btTransform where;
  std::vector<btVector3> corners;
  void processTriangle(btVector3* t, int, int) override {
    for (int i = 0; i < 3; ++i) corners.push_back(where * t[i]);
  }
};

// Road pieces and segments are separate meshes: a border edge of one that runs along a border
// edge of the next is no edge to the wheel. Each mesh's edge map is built again from its own
// triangles (first, so their indices keep their keys) plus its neighbours' triangles that touch it.
void LinkEdges(PhysicsWorld::Impl& impl, ColliderProxy& p) {
  auto* own = static_cast<btBvhTriangleMeshShape*>(p.shape.get());
  const btTransform& where = p.object->getWorldTransform();
  btVector3 lo, hi;
  own->getAabb(where, lo, hi);
  const btVector3 slack(0.01f, 0.01f, 0.01f);
  lo -= slack;
  hi += slack;
  WorldTriangles near;
  for (ColliderProxy* other : impl.ownObjects) {
    if (other == &p || !IsRoadMesh(*other)) continue;
    btVector3 olo, ohi;
    other->shape->getAabb(other->object->getWorldTransform(), olo, ohi);
    if (!TestAabbAgainstAabb2(lo, hi, olo, ohi)) continue;
    // The overlap, in the other mesh's own space.
    const btTransform& ow = other->object->getWorldTransform();
    btVector3 clo = lo, chi = hi;
    clo.setMax(olo);
    chi.setMin(ohi);
    btVector3 llo, lhi;
    const btVector3 half = (chi - clo) * 0.5f;
    btTransformAabb(half, 0, ow.inverse() * btTransform(btQuaternion::getIdentity(), (clo + chi) * 0.5f), llo,
                    lhi);
    near.where = ow;
    static_cast<btBvhTriangleMeshShape*>(other->shape.get())->processAllTriangles(&near, llo, lhi);
  }
  auto edges = std::make_unique<btTriangleInfoMap>();
  // Seams of two meshes meet within float error of their placements.
  edges->m_equalVertexThreshold = 1.0e-3f * 1.0e-3f;
  if (!near.corners.empty()) {
    btTriangleMesh joined(true, false);
    const unsigned char* verts = nullptr;
    const unsigned char* idx = nullptr;
    int numVerts = 0, numFaces = 0, stride = 0, indexStride = 0;
    PHY_ScalarType type, indexType;
    p.triangles->getLockedReadOnlyVertexIndexBase(&verts, numVerts, type, stride, &idx, indexStride, numFaces,
                                                  indexType, 0);
    const btVector3 scaling = own->getLocalScaling();
    for (int f = 0; f < numFaces; ++f) {
      const auto* tri = reinterpret_cast<const unsigned int*>(idx + f * indexStride);
      btVector3 v[3];
      for (int k = 0; k < 3; ++k) {
        const auto* xyz = reinterpret_cast<const float*>(verts + tri[k] * static_cast<unsigned>(stride));
        v[k] = btVector3(xyz[0], xyz[1], xyz[2]) * scaling;
      }
      joined.addTriangle(v[0], v[1], v[2], false);
    }
    p.triangles->unLockReadOnlyVertexBase(0);
    const btTransform back = where.inverse();
    for (std::size_t i = 0; i + 2 < near.corners.size(); i += 3) {
      joined.addTriangle(back * near.corners[i], back * near.corners[i + 1], back * near.corners[i + 2],
                         false);
    }
    btBvhTriangleMeshShape joinedShape(&joined, true);
    btTriangleInfoMap all;
    all.m_equalVertexThreshold = edges->m_equalVertexThreshold;
    btGenerateInternalEdgeInfo(&joinedShape, &all);
    for (int i = 0; i < all.size(); ++i) {
      const int key = all.getKeyAtIndex(i).getUid1();
      if ((key >> 21) == 0 && (key & ((1 << 21) - 1)) < numFaces) edges->insert(key, *all.getAtIndex(i));
    }
  } else {
    own->setTriangleInfoMap(nullptr);
    btGenerateInternalEdgeInfo(own, edges.get());
  }
  own->setTriangleInfoMap(edges.get());
  p.edges = std::move(edges);
}

}  // namespace

void LinkRoadEdges(PhysicsWorld::Impl& impl) {
  std::vector<ColliderProxy*> todo;
  for (ColliderProxy* p : impl.edgesToLink) {
    p->linkEdges = false;
    btVector3 lo, hi;
    p->shape->getAabb(p->object->getWorldTransform(), lo, hi);
    for (ColliderProxy* other : impl.ownObjects) {
      if (!IsRoadMesh(*other)) continue;
      btVector3 olo, ohi;
      other->shape->getAabb(other->object->getWorldTransform(), olo, ohi);
      const btVector3 slack(0.01f, 0.01f, 0.01f);
      if (other == p || TestAabbAgainstAabb2(lo - slack, hi + slack, olo, ohi)) todo.push_back(other);
    }
  }
  impl.edgesToLink.clear();
  std::sort(todo.begin(), todo.end(), [](const ColliderProxy* a, const ColliderProxy* b) {
    return a->collider->instanceId() < b->collider->instanceId();
  });
  todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
  for (ColliderProxy* p : todo) LinkEdges(impl, *p);
}

}  // namespace engine
