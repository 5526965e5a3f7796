#include "engine/physics/physics_road_edges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_mesh_edges.h"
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

// Seams of two meshes meet within float error of their placements.
constexpr float kSeamMatch = 1.0e-3f;

// Triangles of a mesh, in world space, with their indices in that mesh.
struct WorldTriangles : btTriangleCallback {
  btTransform where;
  std::vector<btVector3> corners;
  std::vector<int> index;
  void processTriangle(btVector3* t, int, int triangleIndex) override {
    for (int i = 0; i < 3; ++i) corners.push_back(where * t[i]);
    index.push_back(triangleIndex);
  }
};

// Indices of the triangles a query touches.
struct TriangleIndices : btTriangleCallback {
  std::vector<int> index;
  void processTriangle(btVector3*, int, int triangleIndex) override { index.push_back(triangleIndex); }
};

// World points matched within kSeamMatch. A point is entered in every cell its tolerance box
// touches (cells are wider than the box, so at most eight), and a lookup reads one cell.
class PointSet {
 public:
  void Add(const btVector3& v) {
    for (int k = 0; k < 8; ++k) {
      const btVector3 c(v.x() + ((k & 1) ? kSeamMatch : -kSeamMatch), v.y() + ((k & 2) ? kSeamMatch : -kSeamMatch),
                        v.z() + ((k & 4) ? kSeamMatch : -kSeamMatch));
      cells_.insert(Cell(c));
    }
  }
  bool Has(const btVector3& v) const { return cells_.count(Cell(v)) != 0; }
  bool HasAny(const btVector3* t) const { return Has(t[0]) || Has(t[1]) || Has(t[2]); }

 private:
  static constexpr float kCell = 4 * kSeamMatch;
  struct Key {
    std::int64_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    std::size_t operator()(const Key& k) const {
      std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
      h ^= static_cast<std::uint64_t>(k.y) + 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
      h ^= static_cast<std::uint64_t>(k.z) + 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
      return static_cast<std::size_t>(h);
    }
  };
  static Key Cell(const btVector3& v) {
    return {static_cast<std::int64_t>(std::floor(v.x() / kCell)), static_cast<std::int64_t>(std::floor(v.y() / kCell)),
            static_cast<std::int64_t>(std::floor(v.z() / kCell))};
  }
  std::unordered_set<Key, Hash> cells_;
};

void RestoreOwnEdges(ColliderProxy& p) {
  for (const ColliderProxy::SeamEdge& e : p.seamEdges) {
    if (e.had) {
      p.edges->insert(e.key, e.own);
    } else {
      p.edges->remove(e.key);
    }
  }
  p.seamEdges.clear();
}

// Road pieces and segments are separate meshes: a border edge of one that runs along a border
// edge of the next is no edge to the wheel. The mesh's own edges were matched when its shape was
// built; here only the triangles at its seams are matched again, together with the triangles
// around them and the neighbours' triangles that meet them, and their entries replaced.
void LinkEdges(PhysicsWorld::Impl& impl, ColliderProxy& p) {
  RestoreOwnEdges(p);
  auto* own = static_cast<btBvhTriangleMeshShape*>(p.shape.get());
  const btTransform& where = p.object->getWorldTransform();
  const btTransform back = where.inverse();
  btVector3 lo, hi;
  own->getAabb(where, lo, hi);
  const btVector3 slack(0.01f, 0.01f, 0.01f);
  lo -= slack;
  hi += slack;
  // Both sides' triangles inside each overlap of the bounds.
  WorldTriangles theirs, mine;
  mine.where = where;
  auto local = [](const btTransform& to, const btVector3& wlo, const btVector3& whi, btVector3& llo, btVector3& lhi) {
    btTransformAabb((whi - wlo) * 0.5f, 0, to * btTransform(btQuaternion::getIdentity(), (wlo + whi) * 0.5f), llo, lhi);
  };
  for (ColliderProxy* other : impl.ownObjects) {
    if (other == &p || !IsRoadMesh(*other)) continue;
    btVector3 olo, ohi;
    other->shape->getAabb(other->object->getWorldTransform(), olo, ohi);
    if (!TestAabbAgainstAabb2(lo, hi, olo, ohi)) continue;
    btVector3 clo = lo, chi = hi;
    clo.setMax(olo - slack);
    chi.setMin(ohi + slack);
    const btTransform& ow = other->object->getWorldTransform();
    btVector3 llo, lhi;
    local(ow.inverse(), clo, chi, llo, lhi);
    theirs.where = ow;
    static_cast<btBvhTriangleMeshShape*>(other->shape.get())->processAllTriangles(&theirs, llo, lhi);
    local(back, clo, chi, llo, lhi);
    own->processAllTriangles(&mine, llo, lhi);
  }
  if (theirs.index.empty() || mine.index.empty()) return;
  PointSet theirPoints, myPoints;
  for (const btVector3& v : theirs.corners) theirPoints.Add(v);
  for (const btVector3& v : mine.corners) myPoints.Add(v);
  // The seam: own triangles with a corner on a neighbour's, and the neighbours' that meet them.
  std::vector<int> seam;
  for (std::size_t t = 0; t < mine.index.size(); ++t) {
    if (theirPoints.HasAny(&mine.corners[3 * t])) seam.push_back(mine.index[t]);
  }
  if (seam.empty()) return;
  std::sort(seam.begin(), seam.end());
  seam.erase(std::unique(seam.begin(), seam.end()), seam.end());

  const unsigned char* verts = nullptr;
  const unsigned char* idx = nullptr;
  int numVerts = 0, numFaces = 0, stride = 0, indexStride = 0;
  PHY_ScalarType type, indexType;
  p.triangles->getLockedReadOnlyVertexIndexBase(&verts, numVerts, type, stride, &idx, indexStride, numFaces,
                                                indexType, 0);
  const btVector3 scaling = own->getLocalScaling();
  auto corners = [&](int f, btVector3 v[3]) {
    const auto* tri = reinterpret_cast<const unsigned int*>(idx + f * indexStride);
    for (int k = 0; k < 3; ++k) {
      const auto* xyz = reinterpret_cast<const float*>(verts + tri[k] * static_cast<unsigned>(stride));
      v[k] = btVector3(xyz[0], xyz[1], xyz[2]) * scaling;
    }
  };
  // Around the seam: every own triangle whose bounds touch a seam triangle's, which takes in all
  // that share an edge with one.
  TriangleIndices around;
  for (int f : seam) {
    btVector3 v[3];
    corners(f, v);
    btVector3 tlo = v[0], thi = v[0];
    for (int k = 1; k < 3; ++k) {
      tlo.setMin(v[k]);
      thi.setMax(v[k]);
    }
    own->processAllTriangles(&around, tlo - slack, thi + slack);
  }
  std::vector<int>& part = around.index;
  std::sort(part.begin(), part.end());
  part.erase(std::unique(part.begin(), part.end()), part.end());

  btTriangleMesh joined(true, false);
  for (int f : part) {
    btVector3 v[3];
    corners(f, v);
    joined.addTriangle(v[0], v[1], v[2], false);
  }
  p.triangles->unLockReadOnlyVertexBase(0);
  for (std::size_t t = 0; t < theirs.index.size(); ++t) {
    const btVector3* v = &theirs.corners[3 * t];
    if (myPoints.HasAny(v)) joined.addTriangle(back * v[0], back * v[1], back * v[2], false);
  }
  btTriangleInfoMap all;
  all.m_equalVertexThreshold = kSeamMatch * kSeamMatch;
  if (!MatchMeshEdges(joined, all)) {
    btBvhTriangleMeshShape joinedShape(&joined, true);
    btGenerateInternalEdgeInfo(&joinedShape, &all);
  }
  for (std::size_t j = 0; j < part.size(); ++j) {
    if (!std::binary_search(seam.begin(), seam.end(), part[j])) continue;
    const btTriangleInfo* info = all.find(static_cast<int>(j));
    if (!info) continue;
    const btTriangleInfo* before = p.edges->find(part[j]);
    p.seamEdges.push_back({part[j], before != nullptr, before ? *before : btTriangleInfo()});
    p.edges->insert(part[j], *info);
  }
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
