/*
 * Registers colliders and bodies, runs the fixed step and gives access to body velocities. Adding
 * a component only creates its proxy and marks work to do; Bullet objects enter the world at the
 * next sync. Step syncs the scene into Bullet, applies collected forces, simulates, writes the
 * results back to the transforms and then reports contacts. A component keeps its own copy of its
 * velocities, which is used while its body is kinematic or not in Bullet's world.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/content/mesh.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_contacts.h"
#include "engine/physics/physics_shapes.h"
#include "engine/physics/physics_sweep.h"
#include "engine/physics/physics_sync.h"
#include "engine/physics/physics_world_state.h"
#include "engine/physics/rigid_body.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { impl_->world.setGravity(ToBt(gravity_)); }

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive the world (an engine shut down with its scenes still loaded).
  for (auto& [id, p] : impl_->colliders) p->collider->proxy_ = nullptr;
  for (auto& [id, p] : impl_->bodies) p->body->proxy_ = nullptr;
  // Bullet's world holds plain pointers, so everything is removed while the proxies still exist.
  for (auto* p : impl_->ownObjects) impl_->world.removeCollisionObject(p->object.get());
  for (auto& [id, p] : impl_->bodies) {
    if (p->inWorld) impl_->world.removeRigidBody(p->rb.get());
  }
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  gravity_ = g;
  impl_->world.setGravity(ToBt(g));
  // Bodies ignore the world's gravity and carry their own, so each dynamic one is updated and
  // woken. Those not yet in the world receive gravity_ when they are added.
  for (auto& [id, p] : impl_->bodies) {
    const RigidBody* b = p->body;
    if (!p->inWorld || b->isKinematic()) continue;
    p->rb->setGravity(b->useGravity() ? ToBt(g) : btVector3(0, 0, 0));
    p->rb->activate(true);
  }
}

void PhysicsWorld::AddCollider(Collider& c) {
  auto& slot = impl_->colliders[c.instanceId()];
  // Adding a registered collider again changes nothing.
  if (slot) return;
  slot = std::make_unique<ColliderProxy>();
  slot->collider = &c;
  c.proxy_ = slot.get();
  impl_->anyDirty = true;
  // A large mesh starts building its shape now; it joins the world at the next physics step.
  if (c.kind() == ColliderKind::Mesh) {
    if (const Mesh* mesh = static_cast<MeshCollider&>(c).sharedMesh.get()) {
      slot->cook = StartMeshCook(*mesh, AbsScale(c.sceneObject().transform().lossyScale()));
    }
  }
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  auto it = impl_->colliders.find(c.instanceId());
  if (it == impl_->colliders.end()) return;
  // Must come before the erase, as the body's member list and the queues point to this proxy.
  DetachCollider(*impl_, *it->second);
  c.proxy_ = nullptr;
  impl_->colliders.erase(it);
}

void PhysicsWorld::RefreshCollider(Collider& c) {
  auto it = impl_->colliders.find(c.instanceId());
  if (it == impl_->colliders.end()) return;
  DetachCollider(*impl_, *it->second);
  // Dropping the shape forces AttachCollider to build a new one, which the dirty flag alone would
  // not do.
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
  // There is no motion state: SyncBody and Step copy the transforms themselves. The empty shape
  // stands in until colliders join.
  btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, slot->empty.get());
  slot->rb = std::make_unique<btRigidBody>(info);
  slot->rb->setUserPointer(slot.get());
  slot->rb->setUserIndex(kOwnerBody);
  // Bullet's defaults freeze anything slower than 0.8 units/s after 2 s: a wheel creeping down a
  // gentle slope would stop dead.
  slot->rb->setSleepingThresholds(0.1f, 0.1f);
  b.proxy_ = slot.get();
  // Colliders at or below this object may be static or belong to a body further up; attaching them
  // again lets FindCarrier pick this one.
  MarkSubtreeDirty(*impl_, b.sceneObject());
  impl_->anyDirty = true;
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
  auto it = impl_->bodies.find(b.instanceId());
  if (it == impl_->bodies.end()) return;
  BodyProxy& p = *it->second;
  if (p.inWorld && !b.isKinematic()) {
    // Saved so that the body goes on at the same speed if it is added again.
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
  // Triggers are not in the member list, so those carried by this body are found here and released
  // before its proxy is freed.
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
    // Asks Bullet's flag and not the component, which may already have been switched; the
    // velocities belong to the state before the rebuild.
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
  // A factor of 0 blocks an axis and 1 leaves it free. With Y frozen, the factor is (1, 0, 1) and
  // a velocity of (3, 4, 0) becomes (3, 0, 0).
  const btVector3 linear(c & kFreezePositionX ? 0.f : 1.f, c & kFreezePositionY ? 0.f : 1.f,
                         c & kFreezePositionZ ? 0.f : 1.f);
  const btVector3 angular(c & kFreezeRotationX ? 0.f : 1.f, c & kFreezeRotationY ? 0.f : 1.f,
                          c & kFreezeRotationZ ? 0.f : 1.f);
  p->rb->setLinearFactor(linear);
  p->rb->setAngularFactor(angular);
  // A frozen axis also stops what was already moving along it.
  p->rb->setLinearVelocity(p->rb->getLinearVelocity() * linear);
  p->rb->setAngularVelocity(p->rb->getAngularVelocity() * angular);
  // The stored copy is cut as well, or the next AddBodyToWorld would bring the motion back.
  b.velocity_ *= ToGlm(linear);
  b.angularVelocity_ *= ToGlm(angular);
}

void PhysicsWorld::Step(float dt) {
  Impl& impl = *impl_;
  Sync();
  for (auto& [id, p] : impl.bodies) {
    RigidBody& body = *p->body;
    if (body.isKinematic()) {
      // Forces asked of a kinematic body are dropped, so they do not pile up and act once it turns
      // dynamic.
      body.pendingForce_ = body.pendingTorque_ = glm::vec3(0.0f);
      continue;
    }
    // Bullet clears forces after every step, so the ones asked for since the last step go in now.
    if (body.pendingForce_ != glm::vec3(0.0f) || body.pendingTorque_ != glm::vec3(0.0f)) {
      // Bullet does not move a sleeping body, so it is woken before the force goes in.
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
  // With 0 substeps Bullet simulates exactly one step of length dt and keeps no leftover time.
  impl.world.stepSimulation(dt, 0);
  // Runs before the transforms are copied out, so the scene sees the held-back position.
  for (auto& [p, before] : impl.compoundsBefore) SweepChildren(impl, *p, before);

  for (auto& [id, p] : impl.bodies) {
    RigidBody& body = *p->body;
    if (body.isKinematic() || !p->inWorld) continue;
    // Bullet has no angular speed limit.
    const btVector3 w = p->rb->getAngularVelocity();
    const float maxW = body.maxAngularVelocity();
    // Scales the whole vector, so the axis stays the same: a spin of 14 with a limit of 7 is
    // halved.
    if (maxW >= 0 && w.length2() > maxW * maxW) p->rb->setAngularVelocity(w * (maxW / w.length()));
    if (!p->rb->isActive()) continue;
    // Undoes the offset applied in SyncBody, giving the object's own placement and not that of its
    // lone collider.
    const btTransform t = p->rb->getWorldTransform() * p->offset.inverse();
    Transform& tr = body.sceneObject().transform();
    tr.SetPosition(ToGlm(t.getOrigin()));
    tr.SetRotation(ToGlm(t.getRotation()));
    // Takes over the stamps of the step's own writes; otherwise the next Sync would see them as a
    // teleport.
    p->stamp = tr.changeStamp();
    for (ColliderProxy* m : p->members) m->stamp = m->collider->sceneObject().transform().changeStamp();
  }

  ReportContacts(impl);
  ++impl.steps;
}

glm::vec3 PhysicsWorld::Velocity(const RigidBody& b) const {
  const BodyProxy* p = b.proxy_;
  if (!p || !p->inWorld || b.isKinematic()) return b.velocity_;
  return ToGlm(p->rb->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(RigidBody& b, const glm::vec3& v) {
  b.velocity_ = v;
  BodyProxy* p = b.proxy_;
  if (!p || !p->inWorld || b.isKinematic()) return;
  // The linear factor keeps frozen axes at zero. A zero velocity does not wake a sleeping body.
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
  // Starts from the current velocity, so several impulses before one step add up.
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
  // A kinematic body, or one not yet in the world, counts as awake.
  if (!p || !p->inWorld || b.isKinematic()) return false;
  return !p->rb->isActive();
}

RigidBody* PhysicsWorld::BodyOf(const Collider& c) const {
  const ColliderProxy* p = c.proxy_;
  if (!p) return nullptr;
  // Solid colliders know their body as members, triggers through their carrier. Both links are
  // made at a sync, so a collider just added has no body yet.
  if (p->body) return p->body->body;
  if (p->carrier) return p->carrier->body;
  return nullptr;
}

}  // namespace engine
