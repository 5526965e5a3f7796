/*
 * Collides spheres and capsules with triangle meshes by the mesh's exact surface where it has one.
 * A create function is registered with the dispatcher for both orders of each shape pair. When
 * such a pair meets, it looks for a surface on the mesh side and builds either the surface
 * algorithm or the one it replaces. The algorithm treats its shape as one or two spheres, asks the
 * surface for the point nearest to each, and reports contacts into a manifold it holds from step
 * to step.
 */
#include "engine/physics/physics_surface_contact.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <vector>

#include "engine/content/exact_surface.h"
#include "engine/physics/physics_world_state.h"

namespace engine {

namespace {

// The user index is tested before the cast, because the user pointer is a ColliderProxy only on
// objects marked kOwnerCollider. Null means the pair has no exact surface to use.
const ExactSurface* SurfaceOf(const btCollisionObject* o) {
  if (!o || o->getUserIndex() != kOwnerCollider) return nullptr;
  return static_cast<const ColliderProxy*>(o->getUserPointer())->surface.get();
}

bool IsMesh(const btCollisionObjectWrapper* w) {
  return w->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

// A sphere or a capsule (its core segment and radius) against one exact surface.
class SurfaceAlgorithm final : public btCollisionAlgorithm {
 public:
  SurfaceAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                   const btCollisionObjectWrapper* w1)
      : btCollisionAlgorithm(ci) {
    manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
  }
  // The manifold taken in the constructor belongs to this algorithm and goes back to the
  // dispatcher here.
  ~SurfaceAlgorithm() override {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo&, btManifoldResult* result) override {
    const bool roadFirst = IsMesh(w0);
    const btCollisionObjectWrapper* road = roadFirst ? w0 : w1;
    const btCollisionObjectWrapper* shape = roadFirst ? w1 : w0;
    const ExactSurface* surface = SurfaceOf(road->getCollisionObject());
    result->setPersistentManifold(manifold_);
    if (!surface) return;
    const btTransform& roadAt = road->getWorldTransform();
    const btTransform& shapeAt = shape->getWorldTransform();
    const btCollisionShape* s = shape->getCollisionShape();
    const btScalar reachBeyond = manifold_->getContactBreakingThreshold();
    // Centres of the spheres that make up the shape: one, or a capsule's two ends.
    btVector3 centres[2];
    int count = 1;
    btScalar radius = 0;
    if (s->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
      radius = static_cast<const btSphereShape*>(s)->getRadius();
      centres[0] = shapeAt.getOrigin();
    } else {
      const auto* cap = static_cast<const btCapsuleShape*>(s);
      radius = cap->getRadius();
      btVector3 axis(0, 0, 0);
      // The half height lies on the capsule's own up axis before it is turned into the world: 0.5
      // along y gives (0, 0.5, 0), and the two ends lie that far either side of the origin.
      axis[cap->getUpAxis()] = cap->getHalfHeight();
      axis = shapeAt.getBasis() * axis;
      centres[0] = shapeAt.getOrigin() + axis;
      centres[1] = shapeAt.getOrigin() - axis;
      count = 2;
    }
    for (int i = 0; i < count; ++i) {
      const btVector3 local = roadAt.invXform(centres[i]);
      SurfacePoint hit;
      if (!surface->Nearest({local.x(), local.y(), local.z()}, radius + reachBeyond, hit, &hints_[i]))
        continue;
      // Negative when the sphere is in the surface: radius 0.3 at distance 0.28 gives -0.02, at
      // 0.31 a gap of 0.01, kept only while within the breaking threshold.
      const btScalar depth = hit.distance - radius;
      if (depth > reachBeyond) continue;
      const btVector3 normal = roadAt.getBasis() * btVector3(hit.normal.x, hit.normal.y, hit.normal.z);
      const btVector3 onRoad = roadAt * btVector3(hit.point.x, hit.point.y, hit.point.z);
      if (roadFirst) {
        // The result's second body is the shape: its point, and the normal towards the road.
        result->addContactPoint(-normal, centres[i] - normal * radius, depth);
      } else {
        // Here the road is the second body, so its own point and its normal towards the shape are
        // what Bullet expects.
        result->addContactPoint(normal, onRoad, depth);
      }
    }
    // Also runs when no sphere hit anything, so points from earlier steps that have drifted apart
    // are dropped.
    result->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;  // fast bodies are swept by the world against the mesh's triangles
  }

  void getAllContactManifolds(btManifoldArray& out) override {
    if (manifold_) out.push_back(manifold_);
  }

 private:
  btPersistentManifold* manifold_ = nullptr;
  int hints_[2] = {-1, -1};  // where each sphere's last search on the surface ended
};

// Picks the surface algorithm when the mesh side has a surface, else the one it replaces.
struct SurfaceCreate final : btCollisionAlgorithmCreateFunc {
  explicit SurfaceCreate(btCollisionAlgorithmCreateFunc* fallback) : fallback(fallback) {}
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* w0,
                                                 const btCollisionObjectWrapper* w1) override {
    const btCollisionObjectWrapper* road = IsMesh(w0) ? w0 : w1;
    // The choice is made once, when the pair's algorithm is created, and not at each step.
    if (!SurfaceOf(road->getCollisionObject())) return fallback->CreateCollisionAlgorithm(ci, w0, w1);
    // Bullet destroys algorithms and frees their memory through the dispatcher, so the memory must
    // come from it too.
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SurfaceAlgorithm));
    return new (memory) SurfaceAlgorithm(ci, w0, w1);
  }
  btCollisionAlgorithmCreateFunc* fallback;
};

}  // namespace

// The dispatcher keeps bare pointers to these functions, so they must live as long as it may still
// create algorithms.
struct SurfaceContacts::Funcs {
  std::vector<std::unique_ptr<SurfaceCreate>> made;
};

SurfaceContacts::SurfaceContacts(btCollisionConfiguration& config, btCollisionDispatcher& dispatcher)
    : funcs_(std::make_unique<Funcs>()) {
  for (const int convex : {SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE}) {
    for (const bool meshFirst : {false, true}) {
      const int a = meshFirst ? TRIANGLE_MESH_SHAPE_PROXYTYPE : convex;
      const int b = meshFirst ? convex : TRIANGLE_MESH_SHAPE_PROXYTYPE;
      // The fallback is read from the configuration, which keeps owning it and must outlive this
      // object.
      auto f = std::make_unique<SurfaceCreate>(config.getCollisionAlgorithmCreateFunc(a, b));
      dispatcher.registerCollisionCreateFunc(a, b, f.get());
      funcs_->made.push_back(std::move(f));
    }
  }
}

SurfaceContacts::~SurfaceContacts() = default;

}  // namespace engine
