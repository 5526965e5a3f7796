#include "engine/physics/physics_sweep.h"

#include <algorithm>

#include "engine/physics/physics_world_state.h"

namespace engine {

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
    const btVector3 normal =
        normalInWorldSpace ? r.m_hitNormalLocal
                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (normal.dot(motion) >= -kAllowedSweepPenetration) return 1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const btCollisionObject* self;
  btVector3 motion;
};

}  // namespace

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

}  // namespace engine
