#include "engine/physics/physics_contacts.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world_state.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

// A shape resting on another sits within a hair of it, on either side; contact callbacks count
// that as touching so a wheel at rest does not flicker in and out.
constexpr float kTouching = 1.0e-3f;
// A pair already in touch stays so until its gap opens past kContactHold (a real lift-off opens it
// past that in a step or two).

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
    const btScalar along = btClamped((cp.m_positionWorldOnA - t.getOrigin()).dot(axis), -cap->getHalfHeight(),
                                     cap->getHalfHeight());
    onShape = t.getOrigin() + axis * along - n * cap->getRadius();
  }
  const btScalar distance = (onShape - cp.m_positionWorldOnB).dot(n);
  cp.m_positionWorldOnA = onShape;
  cp.m_positionWorldOnB = onShape - n * distance;
  cp.m_distance1 = distance;
  cp.m_localPointA = shape->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
  cp.m_localPointB = road->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

}  // namespace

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

btScalar CombinedRolling(const btCollisionObject* a, const btCollisionObject* b) {
  return a->getRollingFriction() + b->getRollingFriction();
}
btScalar CombinedSpinning(const btCollisionObject* a, const btCollisionObject* b) {
  return a->getSpinningFriction() + b->getSpinningFriction();
}

namespace {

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

namespace {

// Whether `old` (a pair in touch at the last step) shares a collider with `r` whose other side is
// tagged as `r`'s other side is: the same kind of thing, another piece of it.
bool SameKindBeside(const ContactRecord& old, const ContactRecord& r) {
  if (!old.a || !old.b || !r.a || !r.b) return false;
  for (const Collider* shared : {r.a.get(), r.b.get()}) {
    const Collider* mine = shared == r.a.get() ? r.b.get() : r.a.get();
    const Collider* theirs = shared == old.a.get()   ? old.b.get()
                             : shared == old.b.get() ? old.a.get()
                                                     : nullptr;
    if (theirs && theirs != mine && theirs->sceneObject().tag() == mine->sceneObject().tag()) return true;
  }
  return false;
}

}  // namespace

void ReportContacts(PhysicsWorld::Impl& impl) {
  // Contacts of this step against the last one's: enter, stay, exit.
  std::map<PhysicsWorld::Impl::PairKey, ContactRecord> now;
  // Pairs a hair apart that were not in touch: in touch only if handed over (below).
  std::map<PhysicsWorld::Impl::PairKey, ContactRecord> near;
  const int manifolds = impl.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = impl.dispatcher.getManifoldByIndexInternal(i);
    // One manifold per pair of Bullet objects; a body's several colliders are told apart by
    // the child each point belongs to, so each collider gets its own contact.
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kContactHold) continue;
      Collider* a = ColliderAt(m->getBody0(), pt.m_index0);
      Collider* b = ColliderAt(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b) continue;
      const auto ida = a->instanceId(), idb = b->instanceId();
      const PhysicsWorld::Impl::PairKey key{std::min(ida, idb), std::max(ida, idb)};
      auto& into = pt.getDistance() > kTouching && !impl.contacts.count(key) ? near : now;
      auto found = into.find(key);
      if (found != into.end() && found->second.separation <= pt.getDistance()) continue;  // keep the deepest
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
      into[key] = std::move(r);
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

  // Handed over: a wheel rolling off one piece of road onto the next, a hair above both at the
  // joint, is in touch with the next as it was with the last, not off the road for a step.
  for (auto& [key, r] : near) {
    if (r.trigger) continue;
    for (const auto& [oldKey, old] : impl.contacts) {
      if (now.count(oldKey) || old.trigger || !SameKindBeside(old, r)) continue;
      now.emplace(key, r);
      break;
    }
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

}  // namespace engine
