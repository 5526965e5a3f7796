/*
 * Hooks the engine's contact and friction callbacks into Bullet when the world is built, and maps
 * a Bullet object back to the collider it stands for.
 */
#include "engine/physics/physics_world_state.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_contacts.h"
#include "engine/physics/rigid_body.h"

namespace engine {

PhysicsWorld::Impl::Impl() {
  world.setForceUpdateAllAabbs(false);
  // Bullet keeps these callbacks as globals, so they apply to every world in the process.
  gContactAddedCallback = AdjustMeshContact;
  gCalculateCombinedRollingFrictionCallback = CombinedRolling;
  gCalculateCombinedSpinningFrictionCallback = CombinedSpinning;
}

// The collider behind one side of a contact or a ray hit.
Collider* ColliderAt(const btCollisionObject* o, int childIndex) {
  if (!o) return nullptr;
  if (o->getUserIndex() == kOwnerCollider) return static_cast<ColliderProxy*>(o->getUserPointer())->collider;
  if (o->getUserIndex() != kOwnerBody) return nullptr;
  auto* bp = static_cast<BodyProxy*>(o->getUserPointer());
  if (bp->members.empty()) return nullptr;
  // An index out of range falls back to the first member: with 3 members, -1 or 3 gives member 0.
  if (childIndex < 0 || childIndex >= static_cast<int>(bp->members.size())) childIndex = 0;
  return bp->members[static_cast<std::size_t>(childIndex)]->collider;
}

}  // namespace engine
