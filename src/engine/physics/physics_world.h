#pragma once
// The Bullet world behind the physics components. Internal to the physics library: game code uses
// the components and PhysicsSystem.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/content/mesh.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Collider;
class RigidBody;
struct ColliderProxy;
struct BodyProxy;

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();

  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void RefreshCollider(Collider& c);
  void AddBody(RigidBody& b);
  void RemoveBody(RigidBody& b);
  // Flags, mass and damping changed: the body is taken out of the world and put back.
  void RebuildBody(RigidBody& b);
  void ApplyConstraints(RigidBody& b);

  // Brings the world up to date with the scene (membership, moved transforms).
  void Sync();
  // What queries between steps need: membership, and shapes placed where their objects are, but
  // broadphase bounds left for the step, so a query never changes what the step does.
  void SyncForQuery();
  void Step(float dt);
  // The scene was moved by `delta` as a whole (Engine::ShiftWorld): every object goes with it,
  // contacts stay as they were.
  void Shift(const glm::vec3& delta);

  glm::vec3 gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& g);
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
               QueryTriggerInteraction triggers);
  bool RaycastOne(const Collider& c, const Ray& ray, RaycastHit& hit, float maxDistance);
  Bounds BoundsOf(const Collider& c);

  // Body state, read and written through the proxy.
  glm::vec3 Velocity(const RigidBody& b) const;
  void SetVelocity(RigidBody& b, const glm::vec3& v);
  glm::vec3 AngularVelocity(const RigidBody& b) const;
  void SetAngularVelocity(RigidBody& b, const glm::vec3& w);
  void ApplyImpulse(RigidBody& b, const glm::vec3& deltaVelocity, const glm::vec3& deltaAngular);
  void Sleep(RigidBody& b);
  void WakeUp(RigidBody& b);
  bool IsSleeping(const RigidBody& b) const;
  RigidBody* BodyOf(const Collider& c) const;

  struct Impl;

 private:
  void SyncMembership();
  void SyncBody(BodyProxy& p);
  void SyncOwnObject(ColliderProxy* p);
  std::unique_ptr<Impl> impl_;
  glm::vec3 gravity_{0.0f, -kStandardGravity, 0.0f};
};

}  // namespace engine
