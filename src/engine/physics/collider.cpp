/*
 * Ties collider components to the physics world: enabling one adds it, disabling or destroying it
 * removes it, and ray tests, bounds and refreshes are passed on. A null proxy_ means there is
 * nothing in the world to ask, so those calls fall back to a miss, a single point or no work. The
 * Describe methods register the shared fields first, then those of the shape.
 */
#include "engine/physics/collider.h"

#include "engine/core/scene_object.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

RigidBody* RaycastHit::rigidBody() const { return collider ? collider->attachedRigidBody() : nullptr; }

void Collider::Describe(TypeBuilder& t) {
  t.Field("isTrigger", &Collider::isTrigger);
  t.Field("center", &Collider::center);
  t.Field("friction", &Collider::friction);
  t.Field("bounciness", &Collider::bounciness);
}

void BoxCollider::Describe(TypeBuilder& t) {
  Collider::Describe(t);
  t.Name("BoxCollider");
  t.Field("size", &BoxCollider::size);
}

void SphereCollider::Describe(TypeBuilder& t) {
  Collider::Describe(t);
  t.Name("SphereCollider");
  t.Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Describe(TypeBuilder& t) {
  Collider::Describe(t);
  t.Name("CapsuleCollider");
  t.Field("radius", &CapsuleCollider::radius);
  t.Field("height", &CapsuleCollider::height);
  t.Field("direction", &CapsuleCollider::direction);
}

void MeshCollider::Describe(TypeBuilder& t) {
  Collider::Describe(t);
  t.Name("MeshCollider");
  t.Field("sharedMesh", &MeshCollider::sharedMesh);
}

// Covers a collider destroyed with its proxy still set. The derived shape is already gone here, so
// the removal must not call kind(), which is pure virtual at this level.
Collider::~Collider() {
  if (proxy_) GetPhysicsSystem().world().RemoveCollider(*this);
}

void Collider::OnEnable() { GetPhysicsSystem().world().AddCollider(*this); }

void Collider::OnDisable() {
  if (proxy_) GetPhysicsSystem().world().RemoveCollider(*this);
}

RigidBody* Collider::attachedRigidBody() const {
  // The nearest simulated body at or above this object carries it.
  for (const SceneObject* o = &sceneObject(); o; o = o->parent()) {
    for (RigidBody* rb : o->GetComponents<RigidBody>()) {
      // A body without a proxy is passed over and the search goes on upwards, so a collider can
      // belong to a parent's body despite having one on its own object.
      if (rb->proxy_) return rb;
    }
  }
  return nullptr;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  if (!proxy_) return false;
  return GetPhysicsSystem().world().RaycastOne(*this, ray, hit, maxDistance);
}

Bounds Collider::bounds() const {
  if (!proxy_) {
    Bounds b;
    // A box of zero size at the object's position; center is not added.
    b.min = b.max = sceneObject().transform().position();
    return b;
  }
  return GetPhysicsSystem().world().BoundsOf(*this);
}

void Collider::Refresh() {
  if (proxy_) GetPhysicsSystem().world().RefreshCollider(*this);
}

}  // namespace engine
