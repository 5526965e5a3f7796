// Rays and bounds between steps. A query never changes what the next step does.
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_shapes.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_state.h"

namespace engine {

namespace {

// Rays need finite ends; farther than any course.
constexpr float kLongestRay = 1.0e6f;

// Bullet's group and mask choose whole objects; this callback also tests the layer of the one
// collider hit. Colliders of one body can thus sit on different layers, with the ray stopping at
// one and passing through another.
struct FilteredClosestRay : btCollisionWorld::ClosestRayResultCallback {
  FilteredClosestRay(const btVector3& from, const btVector3& to, std::uint32_t layers)
      : ClosestRayResultCallback(from, to), layerMask(layers) {}
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound, Bullet passes the child's index in m_triangleIndex; a result with no shape
    // info counts as child 0.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = ColliderAt(r.m_collisionObject, child);
    // Returning the fraction unchanged drops this hit without shortening the ray, so a collider
    // behind it can still be found.
    if (!c) return m_closestHitFraction;
    const int layer = c->sceneObject().layer();
    // The range is checked first because shifting a 32-bit value by a negative count or by 32 and
    // more is undefined. Layer 3 passes when the mask has bit 8 set.
    if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) return m_closestHitFraction;
    hitCollider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  std::uint32_t layerMask;
  Collider* hitCollider = nullptr;
};

// Gives the ray's two ends, or false when there is no usable direction or distance. An infinite
// distance is accepted and cut to kLongestRay.
bool RayEnds(const Ray& ray, float maxDistance, btVector3& from, btVector3& to, float& length) {
  const float len = glm::length(ray.direction);
  // Written as !(len > 0) so that a NaN length fails as well as zero.
  if (!(len > 0) || !std::isfinite(len) || maxDistance < 0 || std::isnan(maxDistance)) return false;
  length = std::min(maxDistance, kLongestRay);
  from = ToBt(ray.origin);
  to = ToBt(ray.origin + ray.direction / len * length);
  return true;
}

// `length` must be the one RayEnds returned, since the fraction is measured along that segment:
// 0.25 of a 40 unit ray is a distance of 10.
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
  // Both passes share `cb`, which keeps its closest fraction, so a moved shape replaces the
  // world's hit only when it is nearer.
  impl_->world.rayTest(from, to, cb);
  // Shapes moved since the step still have their old broadphase bounds: tried one by one.
  const btTransform rayFrom(btQuaternion::getIdentity(), from), rayTo(btQuaternion::getIdentity(), to);
  for (btCollisionObject* o : impl_->movedForQuery) {
    // rayTestSingle doesn't consult the collision filter, so groups and masks are checked here;
    // they are stored in the broadphase handle.
    if (!o->getBroadphaseHandle() || !cb.needsCollision(o->getBroadphaseHandle())) continue;
    btCollisionWorld::rayTestSingle(rayFrom, rayTo, o, o->getCollisionShape(), o->getWorldTransform(), cb);
  }
  if (!cb.hasHit() || !cb.hitCollider) return false;
  FillHit(hit, cb, length, cb.hitCollider);
  return true;
}

// Tests this collider's shape alone: nothing in front blocks the ray, and neither layers nor
// trigger settings apply.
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
    // A compound child is placed through its body: with no rotation, a body at x = 5 and a child
    // at x = 2 put the shape at x = 7.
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
    // With no shape, the bounds shrink to a point at the object's position.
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

}  // namespace engine
