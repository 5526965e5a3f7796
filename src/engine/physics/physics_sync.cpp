/*
 * Carries scene changes into the Bullet world ahead of a step or a query. Dirty colliders are
 * detached and attached again, either as part of the nearest body above them or as collision
 * objects of their own. Moves are then found by comparing transform change stamps with those kept
 * in the proxies. A changed member set or shape takes a body out of the world and back in with
 * fresh settings, while a plain move just places it anew. Road edges are linked last, when
 * everything that queues them has run. The query path leaves the stamps of objects it merely
 * moves, so the next full sync still sees them.
 */
#include "engine/physics/physics_sync.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_road_edges.h"
#include "engine/physics/physics_shapes.h"
#include "engine/physics/physics_world_state.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

// Damping per second as Bullet's per-step factor at the physics step the world is stepped with.
float BulletDamping(float perSecond) {
  if (perSecond <= 0) return 0;
  const float step = Time::fixedDeltaTime();
  // Bullet scales velocity by (1 - damping) to the power of the step, so the power 1/step here
  // cancels out and each step keeps exactly this share. With drag 1 and a step of 0.02, keep is
  // 0.98 and the damping returned is about 0.63.
  const float keep = 1.0f / (1.0f + perSecond * step);
  return std::clamp(1.0f - std::pow(keep, 1.0f / step), 0.0f, 1.0f);
}

}  // namespace

// Only marks: the colliders are attached anew at the next SyncMembership. Those without a proxy
// are passed over.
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

// Takes the collider out of every list that holds a bare pointer to it: the edge queue, its body's
// members and the own objects. The shape is kept, so AttachCollider can use it again if it still
// fits. Calling this on a collider that is not attached does nothing.
void DetachCollider(PhysicsWorld::Impl& impl, ColliderProxy& p) {
  if (p.linkEdges) {
    auto& q = impl.edgesToLink;
    q.erase(std::remove(q.begin(), q.end(), &p), q.end());
    p.linkEdges = false;
  }
  if (p.body) {
    auto& m = p.body->members;
    m.erase(std::remove(m.begin(), m.end(), &p), m.end());
    // The body's compound and child indices no longer match its members; AddBodyToWorld rebuilds
    // them from this flag.
    p.body->membersChanged = true;
    p.body = nullptr;
    p.childIndex = -1;
  }
  if (p.object) {
    // The world holds a bare pointer, so the object leaves it before being destroyed.
    impl.world.removeCollisionObject(p.object.get());
    p.object.reset();
    impl.ownObjects.erase(std::remove(impl.ownObjects.begin(), impl.ownObjects.end(), &p),
                          impl.ownObjects.end());
  }
  p.carrier = nullptr;
}

// The search starts at the collider's own object and climbs, so the nearest body wins. A body
// without a proxy is skipped and the climb goes on; null means the collider stands alone.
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
  // Shape, mass and collision group may all change below, and the group is fixed on entry, so the
  // body leaves the world first.
  RemoveBodyFromWorld(impl, p);
  if (p.membersChanged) {
    p.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(p.members.size()));
    int index = 0;
    for (ColliderProxy* m : p.members) {
      // Child indices follow the member order; SyncBody and SweepChildren use them to find the
      // child again.
      m->childIndex = index++;
      p.compound->addChildShape(ChildLocal(*m->collider, b), m->shape.get());
    }
    p.membersChanged = false;
  }
  btCollisionShape* shape =
      p.members.empty() ? static_cast<btCollisionShape*>(p.empty.get()) : p.compound.get();
  p.offset = btTransform::getIdentity();
  // A single member lends its shape directly, without the compound. Bullet's body then sits at the
  // collider's placement, and the offset records where that is relative to the component's object.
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
      // Without a shape there is nothing to derive inertia from, so a mass of 2 gets 0.2 about
      // each axis and can still turn.
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }
  }
  rb.setMassProps(mass, inertia);
  rb.updateInertiaTensor();
  // setMassProps marks a body of mass 0 as static, so the flags are cleared and set after it.
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb.setCollisionFlags(flags);
  // Keeps Bullet from giving the body the world's gravity on entry; it is set per body further
  // down.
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
  // The floor of 0.01 keeps the threshold of a flat shape above 0, which to Bullet means no sweep.
  // A half extent of 0.3 gives a sweep once a step moves more than 0.15, with a sphere of radius
  // 0.27.
  const float smallest = std::max(std::min({extent.x(), extent.y(), extent.z()}), 0.01f);
  rb.setCcdMotionThreshold(kinematic ? 0.0f : smallest * 0.5f);
  rb.setCcdSweptSphereRadius(smallest * 0.9f);

  impl.world.addRigidBody(&rb, kinematic ? kGroupKinematic : kGroupDynamic,
                          kinematic ? kMaskKinematic : kMaskDynamic);
  // Bullet turns this acceleration into a force by the body's mass, so the mass must be set by
  // now.
  rb.setGravity(b.useGravity() && !kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
  if (kinematic) {
    rb.setActivationState(DISABLE_DEACTIVATION);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    // Forced, because a body that was kinematic has DISABLE_DEACTIVATION, which a plain
    // setActivationState does not leave.
    rb.forceActivationState(ACTIVE_TAG);
    rb.activate(true);
    rb.setLinearVelocity(ToBt(b.velocity_));
    rb.setAngularVelocity(ToBt(b.angularVelocity_));
  }
  p.inWorld = true;
}

// Expects a detached collider. A solid one under a body just joins its members, and the body takes
// it in when SyncBody next runs. Triggers and colliders without a body get an object of their own.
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
  // From here on a carrier can be set only for a trigger, since solid colliders with one have
  // returned.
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

namespace {

// A mesh with a join delay counts its steps from the first sync that finds it waiting.
bool WaitsToJoin(const PhysicsWorld::Impl& impl, ColliderProxy& p) {
  // With a delay of 3 first seen at step count 10, joinAtStep becomes 14: the mesh waits at 10, 11
  // and 12 and joins at 13. Zero means the count has not begun, and the + 1 keeps the target from
  // being zero.
  if (p.collider->kind() != ColliderKind::Mesh) return false;
  const int delay = static_cast<const MeshCollider*>(p.collider)->joinDelaySteps;
  if (delay <= 0 || p.object || p.body) return false;  // no delay, or already in the world
  if (p.joinAtStep == 0) p.joinAtStep = impl.steps + static_cast<std::uint64_t>(delay) + 1;
  return impl.steps + 1 < p.joinAtStep;
}

}  // namespace

void PhysicsWorld::SyncMembership() {
  Impl& impl = *impl_;
  if (impl.anyDirty) {
    // Cleared before the loop, so a waiting mesh can set it again; its own dirty flag stays up as
    // well.
    impl.anyDirty = false;
    for (auto& [id, p] : impl.colliders) {
      if (!p->dirty) continue;
      if (WaitsToJoin(impl, *p)) {
        impl.anyDirty = true;  // looked at again at the next sync
        continue;
      }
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
    // Group and mask are read before this, because removal destroys the broadphase handle that
    // holds them.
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
  if (!p->collider->isTrigger && !(p->object->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT)) {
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
  // True from the start when the member list changed or the body is not in the world yet.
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
  // AddBodyToWorld sets up offset, placement and stamp itself, so nothing below is needed after
  // it.
  if (p.membersChanged || !p.inWorld) {
    AddBodyToWorld(impl, p, gravity_);
    ApplyConstraints(*const_cast<RigidBody*>(b));
    return;
  }
  if (membersMoved && p.single()) {
    p.offset = ChildLocal(*p.members[0]->collider, *b);
  } else if (membersMoved) {
    for (ColliderProxy* m : p.members) {
      // The false puts off the compound's bounds, which are then worked out once for all children.
      p.compound->updateChildTransform(m->childIndex, ChildLocal(*m->collider, *b), false);
    }
    p.compound->recalculateLocalAabb();
  }
  if (stamp != p.stamp || membersMoved) {
    p.stamp = stamp;
    const btTransform where = BodyWorld(*b) * p.offset;
    p.rb->setWorldTransform(where);
    // A kinematic body keeps its old interpolation transform, since Bullet takes its speed from
    // the difference between the two.
    if (!b->isKinematic()) {
      // A teleport: the body starts again from here.
      p.rb->setInterpolationWorldTransform(where);
      p.rb->activate(true);
    }
    impl.world.updateSingleAabb(p.rb.get());
  }
}

// Membership comes first, so that bodies see their final members; the edge links come last,
// because attaching and moving own objects both queue them.
void PhysicsWorld::Sync() {
  SyncMembership();
  Impl& impl = *impl_;
  for (auto& [id, pp] : impl.bodies) SyncBody(*pp);
  for (ColliderProxy* p : impl.ownObjects) SyncOwnObject(p);
  if (!impl.edgesToLink.empty()) LinkRoadEdges(impl);
}

// Brings placements up to date for a query without using up the moves: the stamps stay old, and
// the objects moved are listed in movedForQuery. Their broadphase bounds are not refreshed here.
// New members, edited meshes and new scales get the full sync at once.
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

}  // namespace engine
