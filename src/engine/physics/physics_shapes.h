#pragma once
// Bullet shapes built from the collider components, and where they are placed.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <memory>

namespace engine {

class Collider;
class RigidBody;
struct ColliderProxy;

inline glm::vec3 AbsScale(const glm::vec3& s) { return glm::abs(s); }

std::unique_ptr<btCollisionShape> BuildShape(ColliderProxy& p, const glm::vec3& scale);

bool ShapeOutdated(const ColliderProxy& p, const glm::vec3& scale);

// World placement of a collider's shape: its object's position and rotation, moved by `center`.
btTransform ColliderWorld(const Collider& c);

btTransform BodyWorld(const RigidBody& b);

// A collider's placement relative to the body it belongs to.
btTransform ChildLocal(const Collider& c, const RigidBody& b);

}  // namespace engine
