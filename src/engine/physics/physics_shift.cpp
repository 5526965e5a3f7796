// Moving every Bullet object with a world shift. Bullet has no origin shift of its own: each
// object's world and interpolation transforms move (both, or a kinematic body would take the jump
// for its speed), the broadphase is brought up to date, and the contact points the manifolds and
// the last step's contacts hold in world space move too. Pairs and manifolds are kept, so no
// contact begins or ends. The proxies' stamps are left alone: the scene moved by the same amount,
// which does not count as a move of its transforms.
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_state.h"

namespace engine {

void PhysicsWorld::Shift(const glm::vec3& delta) {
  Impl& impl = *impl_;
  const btVector3 d = ToBt(delta);
  auto moved = [&](btTransform t) {
    t.setOrigin(t.getOrigin() + d);
    return t;
  };
  btCollisionObjectArray& objects = impl.world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    o->setWorldTransform(moved(o->getWorldTransform()));
    o->setInterpolationWorldTransform(moved(o->getInterpolationWorldTransform()));
  }
  // Bounds without looking for pairs one object at a time: half-way through, a moved object would
  // meet the old place of one not yet moved. Then one search over everything in its final place
  // (which finds the pairs that were there, and drops none that still touch).
  impl.broadphase.m_deferedcollide = true;
  for (int i = 0; i < objects.size(); ++i) {
    if (objects[i]->getBroadphaseHandle()) impl.world.updateSingleAabb(objects[i]);
  }
  impl.broadphase.calculateOverlappingPairs(&impl.dispatcher);
  impl.broadphase.m_deferedcollide = false;

  for (int i = 0; i < impl.dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = impl.dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      btManifoldPoint& pt = m->getContactPoint(j);
      pt.m_positionWorldOnA += d;
      pt.m_positionWorldOnB += d;
    }
  }
  for (auto& [key, contact] : impl.contacts) {
    contact.pointOnA += delta;
    contact.pointOnB += delta;
  }
}

}  // namespace engine
