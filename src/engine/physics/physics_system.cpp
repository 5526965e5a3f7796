/*
 * Makes the physics world reachable as an engine system. The system owns the world and hands
 * steps, shifts, gravity and ray casts on to it, while the static Physics calls go through the
 * current engine's system.
 */
#include "engine/physics/physics_system.h"

#include "engine/physics/physics_world.h"

namespace engine {

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<PhysicsWorld>()) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::PhysicsStep(float dt) { world_->Step(dt); }
void PhysicsSystem::ShiftWorld(const glm::vec3& delta) { world_->Shift(delta); }

glm::vec3 PhysicsSystem::gravity() const { return world_->gravity(); }
void PhysicsSystem::SetGravity(const glm::vec3& g) { world_->SetGravity(g); }

bool PhysicsSystem::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                            QueryTriggerInteraction triggers) {
  return world_->Raycast(ray, hit, maxDistance, layerMask, triggers);
}

// Adds the system on first use, so a Physics call works before anyone has set physics up, but it
// needs a current engine.
PhysicsSystem& GetPhysicsSystem() {
  Engine& engine = Engine::Current();
  if (auto* s = engine.GetSystem<PhysicsSystem>()) return *s;
  return engine.AddSystem<PhysicsSystem>();
}

glm::vec3 Physics::gravity() { return GetPhysicsSystem().gravity(); }
void Physics::SetGravity(const glm::vec3& g) { GetPhysicsSystem().SetGravity(g); }

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  return GetPhysicsSystem().Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
  // Goes through the Ray overload, leaving the treatment of triggers to that overload's default.
  return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask);
}

}  // namespace engine
