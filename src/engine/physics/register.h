#pragma once
namespace engine {
// Registers the physics components (RigidBody and the colliders) by name for content files.
void RegisterPhysicsComponents();
}  // namespace engine
