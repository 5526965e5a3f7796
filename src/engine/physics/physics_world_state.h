#pragma once
// What the physics world keeps on the Bullet side: the proxy of each collider and body, the
// contacts of the last step, and Bullet's own world. Internal to the physics library.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/content/mesh.h"
#include "engine/core/object.h"
#include "engine/physics/physics_mesh_cook.h"
#include "engine/physics/physics_surface_contact.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Collider;
class RigidBody;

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

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakeTransform(const glm::vec3& p, const glm::quat& q) {
  return btTransform(ToBt(q), ToBt(p));
}

struct ColliderProxy {
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btTriangleInfoMap> edges;
  // The smooth surface the mesh stands for, when it knows one: spheres and capsules meet that.
  std::shared_ptr<const ExactSurface> surface;
  // Entries of `edges` replaced where this mesh meets a neighbour, with what the mesh alone gave
  // them (absent: the triangle had none), so a relink starts from the mesh's own edges.
  struct SeamEdge {
    int key;
    bool had;
    btTriangleInfo own;
  };
  std::vector<SeamEdge> seamEdges;
  std::unique_ptr<MeshCook> cook;  // a large mesh's shape, built on a worker until it joins
  std::uint64_t joinAtStep = 0;     // a mesh with a join delay: the first step it may join at, once set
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

// Bullet's default pools hold 4,096 contact manifolds and collision algorithms (about 4 MB, made
// up front); a stage keeps a few dozen at a time, and beyond the pools Bullet allocates as it goes.
inline btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  SurfaceContacts surfaceContacts{config, dispatcher};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  SingleSweepWorld world{&dispatcher, &broadphase, &solver, &config};

  // By instance id, so every run walks them (and adds them to Bullet) in the same order.
  std::map<std::uint64_t, std::unique_ptr<ColliderProxy>> colliders;
  std::map<std::uint64_t, std::unique_ptr<BodyProxy>> bodies;
  std::vector<ColliderProxy*> ownObjects;  // proxies with an object of their own
  bool anyDirty = false;
  std::uint64_t steps = 0;  // physics steps taken
  // Road meshes added, rebuilt or moved since their border edges were last matched.
  std::vector<ColliderProxy*> edgesToLink;
  std::vector<std::pair<BodyProxy*, btTransform>> compoundsBefore;
  // Objects a query put where their scene objects are since the last step (bounds not yet).
  std::vector<btCollisionObject*> movedForQuery;
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;
  std::map<PairKey, ContactRecord> contacts;

  Impl();
};

// The collider behind one side of a contact or a ray hit.
Collider* ColliderAt(const btCollisionObject* o, int childIndex);

}  // namespace engine
