#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

// Collision groups: who may touch whom. Static shapes never pair with each other, triggers only
// notice things that can move, and queries are a group of their own.
enum Group : int {
  kGroupDynamic = 1 << 0,
  kGroupStatic = 1 << 1,
  kGroupKinematic = 1 << 2,
  kGroupTrigger = 1 << 3,      // a trigger volume on a static object
  kGroupBodyTrigger = 1 << 4,  // a trigger volume carried by a rigid body
  kGroupQuery = 1 << 5,
};
constexpr int kMaskDynamic =
    kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupTrigger | kGroupBodyTrigger | kGroupQuery;
constexpr int kMaskStatic = kGroupDynamic | kGroupBodyTrigger | kGroupQuery;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger | kGroupBodyTrigger | kGroupQuery;
constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic | kGroupQuery;
constexpr int kMaskBodyTrigger = kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupQuery;

// What a Bullet object's user index says its user pointer is.
constexpr int kOwnerCollider = 1;
constexpr int kOwnerBody = 2;

// A shape resting on another sits within a hair of it, on either side; contact callbacks count
// that as touching so a wheel at rest does not flicker in and out.
constexpr float kTouching = 1.0e-3f;

// Rays need finite ends; farther than any course.
constexpr float kLongestRay = 1.0e6f;

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
btTransform MakeTransform(const glm::vec3& p, const glm::quat& q) { return btTransform(ToBt(q), ToBt(p)); }

bool IsMeshTriangle(const btCollisionObjectWrapper* w) {
  return w->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE &&
         w->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

void SwapSides(btManifoldPoint& cp) {
  std::swap(cp.m_localPointA, cp.m_localPointB);
  std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
  std::swap(cp.m_partId0, cp.m_partId1);
  std::swap(cp.m_index0, cp.m_index1);
  cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
}

// After the normal of a contact was turned, its point belongs where that normal meets the shape:
// below a sphere's centre (or a capsule's core), not where the edge was touched, up to a tenth of
// a unit ahead of it. A spinning wheel touched ahead of its centre is thrown upwards. `cp` has
// the shape as A and the road as B.
void PlaceOnNormal(btManifoldPoint& cp, const btCollisionObjectWrapper* shape,
                   const btCollisionObjectWrapper* road) {
  const btVector3& n = cp.m_normalWorldOnB;  // from the road towards the shape
  const btTransform& t = shape->getWorldTransform();
  const btCollisionShape* s = shape->getCollisionShape();
  btVector3 onShape = cp.m_positionWorldOnA;
  if (s->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    onShape = t.getOrigin() - n * static_cast<const btSphereShape*>(s)->getRadius();
  } else if (s->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto* cap = static_cast<const btCapsuleShape*>(s);
    btVector3 axis(0, 0, 0);
    axis[cap->getUpAxis()] = 1;
    axis = t.getBasis() * axis;
    const btScalar along =
        btClamped((cp.m_positionWorldOnA - t.getOrigin()).dot(axis), -cap->getHalfHeight(), cap->getHalfHeight());
    onShape = t.getOrigin() + axis * along - n * cap->getRadius();
  }
  const btScalar distance = (onShape - cp.m_positionWorldOnB).dot(n);
  cp.m_positionWorldOnA = onShape;
  cp.m_positionWorldOnB = onShape - n * distance;
  cp.m_distance1 = distance;
  cp.m_localPointA = shape->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
  cp.m_localPointB = road->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

// Smooths contacts on the inner edges of triangle meshes, so a wheel rolling across the seam of
// two road triangles is not kicked up by the edge. Bullet's edge utility reads the road as side B.
bool AdjustMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                       const btCollisionObjectWrapper* w1, int partId1, int index1) {
  const bool roadIsA = IsMeshTriangle(w0) && !IsMeshTriangle(w1);
  if (!roadIsA && !IsMeshTriangle(w1)) return true;
  const btCollisionObjectWrapper* road = roadIsA ? w0 : w1;
  const btCollisionObjectWrapper* shape = roadIsA ? w1 : w0;
  if (roadIsA) SwapSides(cp);
  const btVector3 before = cp.m_normalWorldOnB;
  btAdjustInternalEdgeContacts(cp, road, shape, roadIsA ? partId0 : partId1, roadIsA ? index0 : index1);
  if (cp.m_normalWorldOnB.dot(before) < btScalar(1) - btScalar(1e-6)) PlaceOnNormal(cp, shape, road);
  if (roadIsA) SwapSides(cp);
  return true;
}

// Rolling resistance belongs to the body (a wheel), not to the road: the two simply add up.
btScalar CombinedRolling(const btCollisionObject* a, const btCollisionObject* b) {
  return a->getRollingFriction() + b->getRollingFriction();
}
btScalar CombinedSpinning(const btCollisionObject* a, const btCollisionObject* b) {
  return a->getSpinningFriction() + b->getSpinningFriction();
}

// Damping per second as Bullet's per-step factor at the fixed step.
float BulletDamping(float perSecond) {
  if (perSecond <= 0) return 0;
  const float step = 0.02f;
  const float keep = 1.0f / (1.0f + perSecond * step);
  return std::clamp(1.0f - std::pow(keep, 1.0f / step), 0.0f, 1.0f);
}

glm::vec3 AbsScale(const glm::vec3& s) { return glm::abs(s); }

}  // namespace

struct ColliderProxy {
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btTriangleInfoMap> edges;
  glm::vec3 builtScale{1.0f};
  std::uint64_t builtMeshVersion = 0;
  const Mesh* builtMesh = nullptr;
  // Either part of a body's compound...
  BodyProxy* body = nullptr;
  int childIndex = -1;
  // ...or an object of its own (static shapes and every trigger).
  std::unique_ptr<btCollisionObject> object;
  BodyProxy* carrier = nullptr;  // the body a trigger rides on, if any
  std::uint64_t stamp = ~0ull;
  bool dirty = true;
  bool linkEdges = false;  // queued in edgesToLink
};

struct BodyProxy {
  RigidBody* body = nullptr;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::vector<ColliderProxy*> members;
  // A body of one collider is that collider's shape, placed where the collider is (Bullet sweeps
  // only convex shapes for fast bodies, never compounds); `offset` takes the object there.
  btTransform offset = btTransform::getIdentity();
  bool single() const { return members.size() == 1; }
  bool membersChanged = true;
  bool inWorld = false;
  std::uint64_t stamp = ~0ull;
};

struct ContactRecord {
  Ref<Collider> a;
  Ref<Collider> b;
  glm::vec3 pointOnA{0.0f};
  glm::vec3 pointOnB{0.0f};
  glm::vec3 normalOnB{0.0f};  // from b towards a
  float separation = 0;
  glm::vec3 velocityA{0.0f};
  glm::vec3 velocityB{0.0f};
  bool trigger = false;
  bool missed = false;  // kept through one step without a point (see StillTouching)
};

// Fast bodies are swept twice per step by Bullet: once for speculative contacts and once to hold
// the motion back at the first impact. The second alone keeps them out of thin roads (the tests
// throw wheels and riders at roads at 60 units/s); the first doubled the step of a stage whose
// wheels roll on the road, where every sweep grazes the deck.
struct SingleSweepWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }
};

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  SingleSweepWorld world{&dispatcher, &broadphase, &solver, &config};

  // By instance id, so every run walks them (and adds them to Bullet) in the same order.
  std::map<std::uint64_t, std::unique_ptr<ColliderProxy>> colliders;
  std::map<std::uint64_t, std::unique_ptr<BodyProxy>> bodies;
  std::vector<ColliderProxy*> ownObjects;  // proxies with an object of their own
  bool anyDirty = false;
  // Road meshes added, rebuilt or moved since their border edges were last matched.
  std::vector<ColliderProxy*> edgesToLink;
  std::vector<std::pair<BodyProxy*, btTransform>> compoundsBefore;
  // Objects a query put where their scene objects are since the last step (bounds not yet).
  std::vector<btCollisionObject*> movedForQuery;
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;
  std::map<PairKey, ContactRecord> contacts;

  Impl() {
    world.setForceUpdateAllAabbs(false);
    gContactAddedCallback = AdjustMeshContact;
    gCalculateCombinedRollingFrictionCallback = CombinedRolling;
    gCalculateCombinedSpinningFrictionCallback = CombinedSpinning;
  }
};

// --- shapes ---

namespace {

std::unique_ptr<btCollisionShape> BuildShape(ColliderProxy& p, const glm::vec3& scale) {
  Collider& c = *p.collider;
  p.triangles.reset();
  p.edges.reset();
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
      for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const auto i0 = mesh->indices[i], i1 = mesh->indices[i + 1], i2 = mesh->indices[i + 2];
        if (i0 >= pos.size() || i1 >= pos.size() || i2 >= pos.size()) continue;  // a broken mesh file
        p.triangles->addTriangle(ToBt(pos[i0] * scale), ToBt(pos[i1] * scale), ToBt(pos[i2] * scale), true);
      }
      if (p.triangles->getNumTriangles() == 0) {
        shape = std::make_unique<btEmptyShape>();
        break;
      }
      auto bvh = std::make_unique<btBvhTriangleMeshShape>(p.triangles.get(), true);
      p.edges = std::make_unique<btTriangleInfoMap>();
      btGenerateInternalEdgeInfo(bvh.get(), p.edges.get());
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

}  // namespace

// --- world ---

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { impl_->world.setGravity(ToBt(gravity_)); }

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive the world (an engine shut down with its scenes still loaded).
  for (auto& [id, p] : impl_->colliders) p->collider->proxy_ = nullptr;
  for (auto& [id, p] : impl_->bodies) p->body->proxy_ = nullptr;
  for (auto* p : impl_->ownObjects) impl_->world.removeCollisionObject(p->object.get());
  for (auto& [id, p] : impl_->bodies) {
    if (p->inWorld) impl_->world.removeRigidBody(p->rb.get());
  }
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  gravity_ = g;
  impl_->world.setGravity(ToBt(g));
  for (auto& [id, p] : impl_->bodies) {
    const RigidBody* b = p->body;
    if (!p->inWorld || b->isKinematic()) continue;
    p->rb->setGravity(b->useGravity() ? ToBt(g) : btVector3(0, 0, 0));
    p->rb->activate(true);
  }
}

namespace {

void MarkSubtreeDirty(PhysicsWorld::Impl& impl, SceneObject& root) {
  root.Visit([&](SceneObject& o) {
    for (Collider* c : o.GetComponents<Collider>()) {
      if (c->proxy_) {
        c->proxy_->dirty = true;
        impl.anyDirty = true;
      }
    }
  });
}

void DetachCollider(PhysicsWorld::Impl& impl, ColliderProxy& p) {
  if (p.linkEdges) {
    auto& q = impl.edgesToLink;
    q.erase(std::remove(q.begin(), q.end(), &p), q.end());
    p.linkEdges = false;
  }
  if (p.body) {
    auto& m = p.body->members;
    m.erase(std::remove(m.begin(), m.end(), &p), m.end());
    p.body->membersChanged = true;
    p.body = nullptr;
    p.childIndex = -1;
  }
  if (p.object) {
    impl.world.removeCollisionObject(p.object.get());
    p.object.reset();
    impl.ownObjects.erase(std::remove(impl.ownObjects.begin(), impl.ownObjects.end(), &p),
                          impl.ownObjects.end());
  }
  p.carrier = nullptr;
}


bool IsRoadMesh(const ColliderProxy& p) {
  return p.object && p.edges && p.triangles && !p.collider->isTrigger &&
         p.collider->kind() == ColliderKind::Mesh;
}

void QueueEdgeLink(PhysicsWorld::Impl& impl, ColliderProxy& p) {
  if (p.linkEdges || !IsRoadMesh(p)) return;
  p.linkEdges = true;
  impl.edgesToLink.push_back(&p);
}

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
      joined.addTriangle(back * near.corners[i], back * near.corners[i + 1], back * near.corners[i + 2], false);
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

// Links the queued meshes and the meshes that touch them.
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

BodyProxy* FindCarrier(const Collider& c) {
  for (const SceneObject* o = &c.sceneObject(); o; o = o->parent()) {
    for (RigidBody* rb : o->GetComponents<RigidBody>()) {
      if (rb->proxy_) return rb->proxy_;
    }
  }
  return nullptr;
}

void RemoveBodyFromWorld(PhysicsWorld::Impl& impl, BodyProxy& p) {
  if (p.inWorld) {
    impl.world.removeRigidBody(p.rb.get());
    p.inWorld = false;
  }
}

// (Re)configures a body from its component and puts it into the world.
void AddBodyToWorld(PhysicsWorld::Impl& impl, BodyProxy& p, const glm::vec3& gravity) {
  RigidBody& b = *p.body;
  btRigidBody& rb = *p.rb;
  RemoveBodyFromWorld(impl, p);
  if (p.membersChanged) {
    p.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(p.members.size()));
    int index = 0;
    for (ColliderProxy* m : p.members) {
      m->childIndex = index++;
      p.compound->addChildShape(ChildLocal(*m->collider, b), m->shape.get());
    }
    p.membersChanged = false;
  }
  btCollisionShape* shape =
      p.members.empty() ? static_cast<btCollisionShape*>(p.empty.get()) : p.compound.get();
  p.offset = btTransform::getIdentity();
  if (p.single()) {
    shape = p.members[0]->shape.get();
    p.offset = ChildLocal(*p.members[0]->collider, b);
  }
  rb.setCollisionShape(shape);

  const bool kinematic = b.isKinematic();
  const float mass = kinematic ? 0.0f : std::max(b.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (p.single()) {
      p.members[0]->shape->calculateLocalInertia(mass, inertia);
    } else if (!p.members.empty()) {
      p.compound->calculateLocalInertia(mass, inertia);
    } else {
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }
  }
  rb.setMassProps(mass, inertia);
  rb.updateInertiaTensor();
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb.setCollisionFlags(flags);
  rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb.setDamping(BulletDamping(b.drag), BulletDamping(b.angularDrag));
  float friction = 0.6f, restitution = 0.0f;
  if (!p.members.empty()) {
    friction = p.members[0]->collider->friction;
    restitution = p.members[0]->collider->bounciness;
  }
  rb.setFriction(friction);
  rb.setRestitution(restitution);
  rb.setRollingFriction(b.rollingFriction);
  rb.setSpinningFriction(b.rollingFriction);

  const btTransform where = BodyWorld(b) * p.offset;
  rb.setWorldTransform(where);
  rb.setInterpolationWorldTransform(where);
  p.stamp = b.sceneObject().transform().changeStamp();

  // Fast small bodies sweep a sphere between steps instead of jumping through thin roads.
  btVector3 lo, hi;
  shape->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 extent = (hi - lo) * 0.5f;
  const float smallest = std::max(std::min({extent.x(), extent.y(), extent.z()}), 0.01f);
  rb.setCcdMotionThreshold(kinematic ? 0.0f : smallest * 0.5f);
  rb.setCcdSweptSphereRadius(smallest * 0.9f);

  impl.world.addRigidBody(&rb, kinematic ? kGroupKinematic : kGroupDynamic,
                          kinematic ? kMaskKinematic : kMaskDynamic);
  rb.setGravity(b.useGravity() && !kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
  if (kinematic) {
    rb.setActivationState(DISABLE_DEACTIVATION);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    rb.forceActivationState(ACTIVE_TAG);
    rb.activate(true);
    rb.setLinearVelocity(ToBt(b.velocity_));
    rb.setAngularVelocity(ToBt(b.angularVelocity_));
  }
  p.inWorld = true;
}

void AttachCollider(PhysicsWorld::Impl& impl, ColliderProxy& p) {
  Collider& c = *p.collider;
  BodyProxy* carrier = FindCarrier(c);
  const glm::vec3 scale = AbsScale(c.sceneObject().transform().lossyScale());
  if (!p.shape || ShapeOutdated(p, scale)) p.shape = BuildShape(p, scale);
  p.stamp = c.sceneObject().transform().changeStamp();
  if (carrier && !c.isTrigger) {
    if (c.kind() == ColliderKind::Mesh && !carrier->body->isKinematic()) {
      Log::Warning("MeshCollider on '" + c.sceneObject().name() +
                   "' rides on a dynamic body: triangle meshes only collide well when static or kinematic");
    }
    p.body = carrier;
    carrier->members.push_back(&p);
    carrier->membersChanged = true;
    return;
  }
  p.carrier = carrier;
  p.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *p.object;
  o.setCollisionShape(p.shape.get());
  o.setWorldTransform(ColliderWorld(c));
  o.setUserPointer(&p);
  o.setUserIndex(kOwnerCollider);
  o.setFriction(c.friction);
  o.setRestitution(c.bounciness);
  o.setRollingFriction(0.0f);  // bodies bring their own
  o.setSpinningFriction(0.0f);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (c.kind() == ColliderKind::Mesh && p.edges) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  o.setCollisionFlags(flags);
  // A road pushes back only where it is touched: a speculative contact on the next triangle's
  // edge, still ahead of the wheel, would lift it.
  if (c.kind() == ColliderKind::Mesh) o.setContactProcessingThreshold(0);
  int group = kGroupStatic, mask = kMaskStatic;
  if (c.isTrigger) {
    group = carrier ? kGroupBodyTrigger : kGroupTrigger;
    mask = carrier ? kMaskBodyTrigger : kMaskTrigger;
  }
  // A volume carried by a body does not report the body itself.
  if (carrier) o.setIgnoreCollisionCheck(carrier->rb.get(), true);
  impl.world.addCollisionObject(&o, group, mask);
  // Plain static shapes rest; their bounds are refreshed by hand when they move. Triggers stay
  // awake so a body resting inside still counts.
  o.setActivationState(c.isTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  impl.ownObjects.push_back(&p);
  QueueEdgeLink(impl, p);
}

}  // namespace

void PhysicsWorld::AddCollider(Collider& c) {
  auto& slot = impl_->colliders[c.instanceId()];
  if (slot) return;
  slot = std::make_unique<ColliderProxy>();
  slot->collider = &c;
  c.proxy_ = slot.get();
  impl_->anyDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  auto it = impl_->colliders.find(c.instanceId());
  if (it == impl_->colliders.end()) return;
  DetachCollider(*impl_, *it->second);
  c.proxy_ = nullptr;
  impl_->colliders.erase(it);
}

void PhysicsWorld::RefreshCollider(Collider& c) {
  auto it = impl_->colliders.find(c.instanceId());
  if (it == impl_->colliders.end()) return;
  DetachCollider(*impl_, *it->second);
  it->second->shape.reset();
  it->second->dirty = true;
  impl_->anyDirty = true;
}

void PhysicsWorld::AddBody(RigidBody& b) {
  auto& slot = impl_->bodies[b.instanceId()];
  if (slot) return;
  slot = std::make_unique<BodyProxy>();
  slot->body = &b;
  slot->empty = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, slot->empty.get());
  slot->rb = std::make_unique<btRigidBody>(info);
  slot->rb->setUserPointer(slot.get());
  slot->rb->setUserIndex(kOwnerBody);
  // Bullet's defaults freeze anything slower than 0.8 units/s after 2 s: a wheel creeping down a
  // gentle slope would stop dead.
  slot->rb->setSleepingThresholds(0.1f, 0.1f);
  b.proxy_ = slot.get();
  MarkSubtreeDirty(*impl_, b.sceneObject());
  impl_->anyDirty = true;
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
  auto it = impl_->bodies.find(b.instanceId());
  if (it == impl_->bodies.end()) return;
  BodyProxy& p = *it->second;
  if (p.inWorld && !b.isKinematic()) {
    b.velocity_ = ToGlm(p.rb->getLinearVelocity());
    b.angularVelocity_ = ToGlm(p.rb->getAngularVelocity());
  }
  RemoveBodyFromWorld(*impl_, p);
  // Its colliders become static (or join a body further up) at the next sync.
  for (ColliderProxy* m : p.members) {
    m->body = nullptr;
    m->childIndex = -1;
    m->dirty = true;
  }
  for (ColliderProxy* o : impl_->ownObjects) {
    if (o->carrier == &p) {
      o->carrier = nullptr;
      o->dirty = true;
    }
  }
  impl_->anyDirty = true;
  b.proxy_ = nullptr;
  impl_->bodies.erase(it);
}

void PhysicsWorld::RebuildBody(RigidBody& b) {
  auto it = impl_->bodies.find(b.instanceId());
  if (it == impl_->bodies.end()) return;
  BodyProxy& p = *it->second;
  if (p.inWorld) {
    if (!p.rb->isKinematicObject()) {
      b.velocity_ = ToGlm(p.rb->getLinearVelocity());
      b.angularVelocity_ = ToGlm(p.rb->getAngularVelocity());
    }
    AddBodyToWorld(*impl_, p, gravity_);
    ApplyConstraints(b);
  }
}

void PhysicsWorld::ApplyConstraints(RigidBody& b) {
  auto* p = b.proxy_;
  if (!p) return;
  const auto c = b.constraints();
  const btVector3 linear(c & kFreezePositionX ? 0.f : 1.f, c & kFreezePositionY ? 0.f : 1.f,
                         c & kFreezePositionZ ? 0.f : 1.f);
  const btVector3 angular(c & kFreezeRotationX ? 0.f : 1.f, c & kFreezeRotationY ? 0.f : 1.f,
                          c & kFreezeRotationZ ? 0.f : 1.f);
  p->rb->setLinearFactor(linear);
  p->rb->setAngularFactor(angular);
  // A frozen axis also stops what was already moving along it.
  p->rb->setLinearVelocity(p->rb->getLinearVelocity() * linear);
  p->rb->setAngularVelocity(p->rb->getAngularVelocity() * angular);
  b.velocity_ *= ToGlm(linear);
  b.angularVelocity_ *= ToGlm(angular);
}

void PhysicsWorld::SyncMembership() {
  Impl& impl = *impl_;
  if (impl.anyDirty) {
    impl.anyDirty = false;
    for (auto& [id, p] : impl.colliders) {
      if (!p->dirty) continue;
      p->dirty = false;
      DetachCollider(impl, *p);
      AttachCollider(impl, *p);
    }
  }
}

void PhysicsWorld::SyncOwnObject(ColliderProxy* p) {
  Impl& impl = *impl_;
  const Transform& t = p->collider->sceneObject().transform();
  // Roads are rebuilt in place (a new bend): a mesh edit counts as a move.
  const bool meshEdited = p->collider->kind() == ColliderKind::Mesh && ShapeOutdated(*p, p->builtScale);
  if (t.changeStamp() == p->stamp && !meshEdited) return;
  p->stamp = t.changeStamp();
  const glm::vec3 scale = AbsScale(t.lossyScale());
  if (ShapeOutdated(*p, scale)) {
    p->shape = BuildShape(*p, scale);
    if (p->collider->kind() == ColliderKind::Mesh && p->edges) {
      p->object->setCollisionFlags(p->object->getCollisionFlags() |
                                   btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    }
    // A new shape needs a new broadphase entry.
    const int group = p->object->getBroadphaseHandle()->m_collisionFilterGroup;
    const int mask = p->object->getBroadphaseHandle()->m_collisionFilterMask;
    impl.world.removeCollisionObject(p->object.get());
    p->object->setCollisionShape(p->shape.get());
    p->object->setWorldTransform(ColliderWorld(*p->collider));
    impl.world.addCollisionObject(p->object.get(), group, mask);
    const bool awake =
        p->collider->isTrigger || (p->object->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT);
    p->object->forceActivationState(awake ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  } else {
    p->object->setWorldTransform(ColliderWorld(*p->collider));
    impl.world.updateSingleAabb(p->object.get());
  }
  QueueEdgeLink(impl, *p);
  if (!p->collider->isTrigger &&
      !(p->object->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT)) {
    // A static shape that moves (a sliding block) acts as a kinematic one from now on, so it
    // wakes the bodies it runs into.
    p->object->setCollisionFlags(p->object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    p->object->forceActivationState(DISABLE_DEACTIVATION);
  }
}

void PhysicsWorld::SyncBody(BodyProxy& p) {
  Impl& impl = *impl_;
  const RigidBody* b = p.body;
  const std::uint64_t stamp = b->sceneObject().transform().changeStamp();
  bool membersMoved = p.membersChanged || !p.inWorld;
  for (ColliderProxy* m : p.members) {
    const Transform& t = m->collider->sceneObject().transform();
    if (t.changeStamp() == m->stamp) continue;
    m->stamp = t.changeStamp();
    const glm::vec3 scale = AbsScale(t.lossyScale());
    if (ShapeOutdated(*m, scale)) {
      m->shape = BuildShape(*m, scale);
      p.membersChanged = true;
    }
    membersMoved = true;
  }
  if (p.membersChanged || !p.inWorld) {
    AddBodyToWorld(impl, p, gravity_);
    ApplyConstraints(*const_cast<RigidBody*>(b));
    return;
  }
  if (membersMoved && p.single()) {
    p.offset = ChildLocal(*p.members[0]->collider, *b);
  } else if (membersMoved) {
    for (ColliderProxy* m : p.members) {
      p.compound->updateChildTransform(m->childIndex, ChildLocal(*m->collider, *b), false);
    }
    p.compound->recalculateLocalAabb();
  }
  if (stamp != p.stamp || membersMoved) {
    p.stamp = stamp;
    const btTransform where = BodyWorld(*b) * p.offset;
    p.rb->setWorldTransform(where);
    if (!b->isKinematic()) {
      // A teleport: the body starts again from here.
      p.rb->setInterpolationWorldTransform(where);
      p.rb->activate(true);
    }
    impl.world.updateSingleAabb(p.rb.get());
  }
}

void PhysicsWorld::Sync() {
  SyncMembership();
  Impl& impl = *impl_;
  for (auto& [id, pp] : impl.bodies) SyncBody(*pp);
  for (ColliderProxy* p : impl.ownObjects) SyncOwnObject(p);
  if (!impl.edgesToLink.empty()) LinkRoadEdges(impl);
}

void PhysicsWorld::SyncForQuery() {
  SyncMembership();
  Impl& impl = *impl_;
  impl.movedForQuery.clear();
  for (auto& [id, pp] : impl.bodies) {
    BodyProxy& p = *pp;
    if (!p.inWorld || p.membersChanged) {
      SyncBody(p);  // what the step would do first thing anyway
      continue;
    }
    const RigidBody& b = *p.body;
    if (b.sceneObject().transform().changeStamp() == p.stamp) continue;
    p.rb->setWorldTransform(BodyWorld(b) * p.offset);
    impl.movedForQuery.push_back(p.rb.get());
  }
  for (ColliderProxy* p : impl.ownObjects) {
    const Transform& t = p->collider->sceneObject().transform();
    const bool meshEdited = p->collider->kind() == ColliderKind::Mesh && ShapeOutdated(*p, p->builtScale);
    if (!meshEdited && t.changeStamp() == p->stamp) continue;
    if (meshEdited || ShapeOutdated(*p, AbsScale(t.lossyScale()))) {
      SyncOwnObject(p);  // a rebuilt road or a new scale: its new shape is needed now
      continue;
    }
    p->object->setWorldTransform(ColliderWorld(*p->collider));
    impl.movedForQuery.push_back(p->object.get());
  }
  if (!impl.edgesToLink.empty()) LinkRoadEdges(impl);
}

namespace {


// How far a swept child may move into a surface before the sweep counts it as an impact (Bullet's
// own allowance for its convex sweeps).
constexpr btScalar kAllowedSweepPenetration = 0.04f;

// The closest static or kinematic shape a sweep meets, leaving out the moving body itself.
struct SweepNotMe : btCollisionWorld::ClosestConvexResultCallback {
  SweepNotMe(const btCollisionObject* me, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self(me), motion(to - from) {
    m_collisionFilterGroup = kGroupDynamic;
    m_collisionFilterMask = kGroupStatic | kGroupKinematic;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self && ClosestConvexResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (!r.m_hitCollisionObject->hasContactResponse()) return 1;
    // Sliding along a surface or leaving it is no impact (a rider rolling over a crest).
    const btVector3 normal = normalInWorldSpace
                                 ? r.m_hitNormalLocal
                                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (normal.dot(motion) >= -kAllowedSweepPenetration) return 1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const btCollisionObject* self;
  btVector3 motion;
};

// A body of several colliders moved this step from `before`: a sphere fitted inside each child is
// swept along the child's path, and the body is held back where the first of them meets a shape
// (as Bullet holds back a convex body), so a fast rider cannot pass through a thin road.
void SweepChildren(PhysicsWorld::Impl& impl, BodyProxy& p, const btTransform& before) {
  btRigidBody& rb = *p.rb;
  const btTransform after = rb.getWorldTransform();
  btScalar first = 1;
  for (ColliderProxy* m : p.members) {
    btVector3 lo, hi;
    m->shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5f;
    const btScalar inner = std::max(std::min({half.x(), half.y(), half.z()}), btScalar(0.01));
    const btTransform& local = p.compound->getChildTransform(m->childIndex);
    const btVector3 centre = (lo + hi) * 0.5f;
    const btVector3 from = before * (local * centre), to = after * (local * centre);
    // Moving less than half its own thickness, a child cannot pass through anything.
    if ((to - from).length2() <= inner * inner * 0.25f) continue;
    btSphereShape sphere(inner * 0.9f);
    SweepNotMe cb(&rb, from, to);
    impl.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                               btTransform(btQuaternion::getIdentity(), to), cb);
    if (cb.hasHit()) first = std::min(first, cb.m_closestHitFraction);
  }
  if (first >= 1) return;
  btTransform held;
  held.setOrigin(before.getOrigin().lerp(after.getOrigin(), first));
  held.setRotation(before.getRotation().slerp(after.getRotation(), first));
  rb.setWorldTransform(held);
  rb.setInterpolationWorldTransform(held);
  impl.world.updateSingleAabb(&rb);
}

// The collider behind one side of a contact or a ray hit.
Collider* ColliderAt(const btCollisionObject* o, int childIndex) {
  if (!o) return nullptr;
  if (o->getUserIndex() == kOwnerCollider) return static_cast<ColliderProxy*>(o->getUserPointer())->collider;
  if (o->getUserIndex() != kOwnerBody) return nullptr;
  auto* bp = static_cast<BodyProxy*>(o->getUserPointer());
  if (bp->members.empty()) return nullptr;
  if (childIndex < 0 || childIndex >= static_cast<int>(bp->members.size())) childIndex = 0;
  return bp->members[static_cast<std::size_t>(childIndex)]->collider;
}

glm::vec3 VelocityAt(const btCollisionObject* o, const btVector3& worldPoint) {
  const btRigidBody* rb = btRigidBody::upcast(o);
  if (!rb) return glm::vec3(0.0f);
  return ToGlm(rb->getVelocityInLocalPoint(worldPoint - rb->getCenterOfMassPosition()));
}

// The Bullet object a collider is part of: its own, or its body's.
const btCollisionObject* ObjectOf(const Collider& c) {
  const ColliderProxy* p = c.proxy_;
  if (!p) return nullptr;
  if (p->object) return p->object.get();
  if (p->body && p->body->inWorld) return p->body->rb.get();
  return nullptr;
}

// Whether two colliders' broadphase bounds (which carry Bullet's margins) still overlap.
bool WithinReach(const Collider& a, const Collider& b) {
  const btCollisionObject* oa = ObjectOf(a);
  const btCollisionObject* ob = ObjectOf(b);
  if (!oa || !ob || !oa->getBroadphaseHandle() || !ob->getBroadphaseHandle()) return false;
  const btBroadphaseProxy* pa = oa->getBroadphaseHandle();
  const btBroadphaseProxy* pb = ob->getBroadphaseHandle();
  return TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax);
}

// Behaviours that hear about a collider's contacts: those on its object, and on its body's object.
std::vector<Ref<Behaviour>> Listeners(Collider& c) {
  std::vector<Ref<Behaviour>> out;
  auto add = [&](SceneObject& o) {
    for (Behaviour* b : o.GetComponents<Behaviour>()) {
      if (b->isActiveAndEnabled()) out.emplace_back(b);
    }
  };
  add(c.sceneObject());
  if (RigidBody* rb = c.attachedRigidBody(); rb && &rb->sceneObject() != &c.sceneObject())
    add(rb->sceneObject());
  return out;
}

enum class ContactEvent { Enter, Stay, Exit, TriggerEnter };

Collision MakeCollision(const ContactRecord& r, bool forA) {
  Collision out;
  Collider* self = forA ? r.a.get() : r.b.get();
  Collider* other = forA ? r.b.get() : r.a.get();
  out.collider = other;
  out.rigidBody = other ? other->attachedRigidBody() : nullptr;
  out.sceneObject = other ? &other->sceneObject() : nullptr;
  out.relativeVelocity = forA ? r.velocityB - r.velocityA : r.velocityA - r.velocityB;
  ContactPoint cp;
  cp.point = forA ? r.pointOnB : r.pointOnA;
  cp.normal = forA ? r.normalOnB : -r.normalOnB;
  cp.separation = r.separation;
  cp.thisCollider = self;
  cp.otherCollider = other;
  out.contacts.push_back(cp);
  return out;
}

void Deliver(ContactEvent kind, const ContactRecord& r) {
  for (int side = 0; side < 2; ++side) {
    const bool forA = side == 0;
    Collider* self = forA ? r.a.get() : r.b.get();
    Collider* other = forA ? r.b.get() : r.a.get();
    if (!self || !other) return;  // a callback destroyed one of them
    Collision collision;
    if (kind != ContactEvent::TriggerEnter) {
      collision = MakeCollision(r, forA);
      if (kind == ContactEvent::Exit) collision.contacts.clear();
    }
    for (auto& ref : Listeners(*self)) {
      Behaviour* b = ref.get();
      if (!b || !r.a || !r.b) continue;
      switch (kind) {
        case ContactEvent::Enter:
          b->OnCollisionEnter(collision);
          break;
        case ContactEvent::Stay:
          b->OnCollisionStay(collision);
          break;
        case ContactEvent::Exit:
          b->OnCollisionExit(collision);
          break;
        case ContactEvent::TriggerEnter:
          b->OnTriggerEnter(*other);
          break;
      }
    }
  }
}

}  // namespace

void PhysicsWorld::Step(float dt) {
  Impl& impl = *impl_;
  Sync();
  for (auto& [id, p] : impl.bodies) {
    RigidBody& body = *p->body;
    if (body.isKinematic()) {
      body.pendingForce_ = body.pendingTorque_ = glm::vec3(0.0f);
      continue;
    }
    // Bullet clears forces after every step, so the ones asked for since the last step go in now.
    if (body.pendingForce_ != glm::vec3(0.0f) || body.pendingTorque_ != glm::vec3(0.0f)) {
      p->rb->activate(true);
      p->rb->applyCentralForce(ToBt(body.pendingForce_));
      p->rb->applyTorque(ToBt(body.pendingTorque_));
      body.pendingForce_ = body.pendingTorque_ = glm::vec3(0.0f);
    }
  }

  // Bullet sweeps only convex bodies against thin roads; bodies of several colliders sweep
  // each child themselves (below), from where the step started.
  impl.compoundsBefore.clear();
  for (auto& [id, p] : impl.bodies) {
    if (p->inWorld && !p->single() && !p->members.empty() && !p->body->isKinematic() && p->rb->isActive())
      impl.compoundsBefore.emplace_back(p.get(), p->rb->getWorldTransform());
  }
  impl.world.stepSimulation(dt, 0);
  for (auto& [p, before] : impl.compoundsBefore) SweepChildren(impl, *p, before);

  for (auto& [id, p] : impl.bodies) {
    RigidBody& body = *p->body;
    if (body.isKinematic() || !p->inWorld) continue;
    // Bullet has no angular speed limit.
    const btVector3 w = p->rb->getAngularVelocity();
    const float maxW = body.maxAngularVelocity();
    if (maxW >= 0 && w.length2() > maxW * maxW) p->rb->setAngularVelocity(w * (maxW / w.length()));
    if (!p->rb->isActive()) continue;
    const btTransform t = p->rb->getWorldTransform() * p->offset.inverse();
    Transform& tr = body.sceneObject().transform();
    tr.SetPosition(ToGlm(t.getOrigin()));
    tr.SetRotation(ToGlm(t.getRotation()));
    p->stamp = tr.changeStamp();
    for (ColliderProxy* m : p->members) m->stamp = m->collider->sceneObject().transform().changeStamp();
  }

  // Contacts of this step against the last one's: enter, stay, exit.
  std::map<Impl::PairKey, ContactRecord> now;
  const int manifolds = impl.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = impl.dispatcher.getManifoldByIndexInternal(i);
    // One manifold per pair of Bullet objects; a body's several colliders are told apart by
    // the child each point belongs to, so each collider gets its own contact.
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kTouching) continue;
      Collider* a = ColliderAt(m->getBody0(), pt.m_index0);
      Collider* b = ColliderAt(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b) continue;
      const auto ida = a->instanceId(), idb = b->instanceId();
      const Impl::PairKey key{std::min(ida, idb), std::max(ida, idb)};
      auto found = now.find(key);
      if (found != now.end() && found->second.separation <= pt.getDistance()) continue;  // keep the deepest
      ContactRecord r;
      r.a = a;
      r.b = b;
      r.pointOnA = ToGlm(pt.getPositionWorldOnA());
      r.pointOnB = ToGlm(pt.getPositionWorldOnB());
      r.normalOnB = ToGlm(pt.m_normalWorldOnB);
      r.separation = pt.getDistance();
      r.velocityA = VelocityAt(m->getBody0(), pt.getPositionWorldOnA());
      r.velocityB = VelocityAt(m->getBody1(), pt.getPositionWorldOnB());
      r.trigger = a->isTrigger || b->isTrigger;
      // Sides in a fixed order, so a replay hears the same sequence: the volume first, else the
      // older collider.
      if (r.trigger ? !a->isTrigger : ida > idb) {
        std::swap(r.a, r.b);
        std::swap(r.pointOnA, r.pointOnB);
        std::swap(r.velocityA, r.velocityB);
        r.normalOnB = -r.normalOnB;
      }
      now[key] = std::move(r);
    }
  }

  // A touching pair whose narrowphase found no point for one step while the two are still within
  // reach of each other stays in touch for that step: Bullet's convex pass now and then finds
  // nothing for a shape resting exactly on another (a wheel pushed back out to distance 0 by the
  // solver), and a rolling wheel would otherwise report an exit and an enter on a flat road.
  for (auto& [key, old] : impl.contacts) {
    if (now.count(key) || old.trigger || old.missed || !old.a || !old.b) continue;
    if (old.separation > kTouching || !WithinReach(*old.a, *old.b)) continue;
    ContactRecord kept = old;
    kept.missed = true;
    now.emplace(key, std::move(kept));
  }

  // Collect first, then deliver: callbacks may destroy, disable or add colliders.
  std::vector<std::pair<ContactEvent, ContactRecord>> events;
  for (auto& [key, old] : impl.contacts) {
    if (!now.count(key) && !old.trigger) events.emplace_back(ContactEvent::Exit, old);
  }
  for (auto& [key, r] : now) {
    const bool seen = impl.contacts.count(key) > 0;
    if (r.trigger) {
      if (!seen) events.emplace_back(ContactEvent::TriggerEnter, r);
    } else {
      events.emplace_back(seen ? ContactEvent::Stay : ContactEvent::Enter, r);
    }
  }
  impl.contacts = std::move(now);
  for (auto& [kind, r] : events) Deliver(kind, r);
}

// --- queries ---

namespace {

struct FilteredClosestRay : btCollisionWorld::ClosestRayResultCallback {
  FilteredClosestRay(const btVector3& from, const btVector3& to, std::uint32_t layers)
      : ClosestRayResultCallback(from, to), layerMask(layers) {}
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = ColliderAt(r.m_collisionObject, child);
    if (!c) return m_closestHitFraction;
    const int layer = c->sceneObject().layer();
    if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) return m_closestHitFraction;
    hitCollider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  std::uint32_t layerMask;
  Collider* hitCollider = nullptr;
};

bool RayEnds(const Ray& ray, float maxDistance, btVector3& from, btVector3& to, float& length) {
  const float len = glm::length(ray.direction);
  if (!(len > 0) || !std::isfinite(len) || maxDistance < 0 || std::isnan(maxDistance)) return false;
  length = std::min(maxDistance, kLongestRay);
  from = ToBt(ray.origin);
  to = ToBt(ray.origin + ray.direction / len * length);
  return true;
}

void FillHit(RaycastHit& hit, const btCollisionWorld::ClosestRayResultCallback& cb, float length,
             Collider* c) {
  hit.point = ToGlm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * length;
  hit.collider = c;
}

}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
  btVector3 from, to;
  float length = 0;
  if (!RayEnds(ray, maxDistance, from, to, length)) return false;
  SyncForQuery();
  FilteredClosestRay cb(from, to, layerMask);
  cb.m_collisionFilterGroup = kGroupQuery;
  cb.m_collisionFilterMask = kGroupDynamic | kGroupStatic | kGroupKinematic;
  if (triggers == QueryTriggerInteraction::Collide)
    cb.m_collisionFilterMask |= kGroupTrigger | kGroupBodyTrigger;
  impl_->world.rayTest(from, to, cb);
  // Shapes moved since the step still have their old broadphase bounds: tried one by one.
  const btTransform rayFrom(btQuaternion::getIdentity(), from), rayTo(btQuaternion::getIdentity(), to);
  for (btCollisionObject* o : impl_->movedForQuery) {
    if (!o->getBroadphaseHandle() || !cb.needsCollision(o->getBroadphaseHandle())) continue;
    btCollisionWorld::rayTestSingle(rayFrom, rayTo, o, o->getCollisionShape(), o->getWorldTransform(), cb);
  }
  if (!cb.hasHit() || !cb.hitCollider) return false;
  FillHit(hit, cb, length, cb.hitCollider);
  return true;
}

bool PhysicsWorld::RaycastOne(const Collider& c, const Ray& ray, RaycastHit& hit, float maxDistance) {
  btVector3 from, to;
  float length = 0;
  if (!RayEnds(ray, maxDistance, from, to, length)) return false;
  SyncForQuery();
  const ColliderProxy* p = c.proxy_;
  if (!p || !p->shape) return false;
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  const btTransform rayFrom(btQuaternion::getIdentity(), from), rayTo(btQuaternion::getIdentity(), to);
  if (p->object) {
    btCollisionWorld::rayTestSingle(rayFrom, rayTo, p->object.get(), p->shape.get(),
                                    p->object->getWorldTransform(), cb);
  } else if (p->body && p->body->inWorld) {
    const btRigidBody* rb = p->body->rb.get();
    const btTransform where =
        p->body->single() ? rb->getWorldTransform()
                          : rb->getWorldTransform() * p->body->compound->getChildTransform(p->childIndex);
    btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btRigidBody*>(rb), p->shape.get(), where, cb);
  } else {
    return false;
  }
  if (!cb.hasHit()) return false;
  FillHit(hit, cb, length, const_cast<Collider*>(&c));
  return true;
}

Bounds PhysicsWorld::BoundsOf(const Collider& c) {
  SyncForQuery();
  Bounds out;
  const ColliderProxy* p = c.proxy_;
  if (!p || !p->shape) {
    out.min = out.max = c.sceneObject().transform().position();
    return out;
  }
  btTransform where = ColliderWorld(c);
  if (p->object) where = p->object->getWorldTransform();
  btVector3 lo, hi;
  p->shape->getAabb(where, lo, hi);
  out.min = ToGlm(lo);
  out.max = ToGlm(hi);
  return out;
}

// --- body state ---

glm::vec3 PhysicsWorld::Velocity(const RigidBody& b) const {
  const BodyProxy* p = b.proxy_;
  if (!p || !p->inWorld || b.isKinematic()) return b.velocity_;
  return ToGlm(p->rb->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(RigidBody& b, const glm::vec3& v) {
  b.velocity_ = v;
  BodyProxy* p = b.proxy_;
  if (!p || !p->inWorld || b.isKinematic()) return;
  p->rb->setLinearVelocity(ToBt(v) * p->rb->getLinearFactor());
  if (v != glm::vec3(0.0f)) p->rb->activate(true);
}

glm::vec3 PhysicsWorld::AngularVelocity(const RigidBody& b) const {
  const BodyProxy* p = b.proxy_;
  if (!p || !p->inWorld || b.isKinematic()) return b.angularVelocity_;
  return ToGlm(p->rb->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(RigidBody& b, const glm::vec3& w) {
  glm::vec3 clamped = w;
  const float len = glm::length(w);
  if (len > b.maxAngularVelocity() && len > 0) clamped *= b.maxAngularVelocity() / len;
  b.angularVelocity_ = clamped;
  BodyProxy* p = b.proxy_;
  if (!p || !p->inWorld || b.isKinematic()) return;
  p->rb->setAngularVelocity(ToBt(clamped) * p->rb->getAngularFactor());
  if (clamped != glm::vec3(0.0f)) p->rb->activate(true);
}

void PhysicsWorld::ApplyImpulse(RigidBody& b, const glm::vec3& deltaVelocity, const glm::vec3& deltaAngular) {
  if (b.isKinematic()) return;
  SetVelocity(b, Velocity(b) + deltaVelocity);
  SetAngularVelocity(b, AngularVelocity(b) + deltaAngular);
}

void PhysicsWorld::Sleep(RigidBody& b) {
  BodyProxy* p = b.proxy_;
  if (!p || !p->inWorld || b.isKinematic()) return;
  p->rb->setLinearVelocity(btVector3(0, 0, 0));
  p->rb->setAngularVelocity(btVector3(0, 0, 0));
  p->rb->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::WakeUp(RigidBody& b) {
  BodyProxy* p = b.proxy_;
  if (p && p->inWorld && !b.isKinematic()) p->rb->activate(true);
}

bool PhysicsWorld::IsSleeping(const RigidBody& b) const {
  const BodyProxy* p = b.proxy_;
  if (!p || !p->inWorld || b.isKinematic()) return false;
  return !p->rb->isActive();
}

RigidBody* PhysicsWorld::BodyOf(const Collider& c) const {
  const ColliderProxy* p = c.proxy_;
  if (!p) return nullptr;
  if (p->body) return p->body->body;
  if (p->carrier) return p->carrier->body;
  return nullptr;
}

}  // namespace engine
