// Moving every Bullet object with a world shift. Bullet has no origin shift of its own: each
// object's world and interpolation transforms move (both, or a kinematic body would take the jump
// for its speed), the broadphase's bounds move, and the contact points the manifolds and
// the last step's contacts hold in world space move too. Pairs and manifolds are kept, so no
// contact begins or ends. The proxies' stamps are left alone: the scene moved by the same amount,
// which does not count as a move of its transforms.
#include <vector>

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
  // The broadphase moves as it stands: every bound in both trees and on every handle goes by the
  // same amount, so the trees keep their shape and every pair its overlap (rebuilding the bounds
  // object by object would cost a tree update each, and half-way through a moved object would
  // meet the old place of one not yet moved).
  for (btDbvt& tree : impl.broadphase.m_sets) {
    std::vector<btDbvtNode*> nodes;
    if (tree.m_root) nodes.push_back(tree.m_root);
    while (!nodes.empty()) {
      btDbvtNode* n = nodes.back();
      nodes.pop_back();
      n->volume.tMins() += d;
      n->volume.tMaxs() += d;
      if (n->isinternal()) nodes.insert(nodes.end(), {n->childs[0], n->childs[1]});
    }
  }
  for (int i = 0; i < objects.size(); ++i) {
    if (btBroadphaseProxy* h = objects[i]->getBroadphaseHandle()) {
      h->m_aabbMin += d;
      h->m_aabbMax += d;
    }
  }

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
