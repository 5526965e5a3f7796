#pragma once
// The physics part of the frame: one simulation step per fixed step (0.02 s), then the contact
// callbacks. Components find the system of the running engine themselves (added on first use).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/engine.h"
#include "engine/physics/physics_types.h"

namespace engine {

class PhysicsWorld;

class PhysicsSystem : public System {
 public:
  static constexpr SystemRank kRank = SystemRank::Physics;
  PhysicsSystem();
  ~PhysicsSystem() override;

  void PhysicsStep(float dt) override;
  void ShiftWorld(const glm::vec3& delta) override;
  PhysicsWorld& world() { return *world_; }

  glm::vec3 gravity() const;
  void SetGravity(const glm::vec3& g);
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfiniteDistance,
               std::uint32_t layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

 private:
  std::unique_ptr<PhysicsWorld> world_;
};

// The physics system of the current engine, added on first use.
PhysicsSystem& GetPhysicsSystem();

// Scene queries on the current engine's physics, for game code.
class Physics {
 public:
  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& g);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfiniteDistance,
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfiniteDistance, std::uint32_t layerMask = kDefaultRaycastLayers);
};

}  // namespace engine
