#pragma once
// A rigid body's motion at the moment it was paused, to give back when it resumes.
#include <glm/glm.hpp>

namespace engine {
class RigidBody;
}

struct RigidbodyVelocity {
  glm::vec3 velocity{0.0f};
  glm::vec3 angularVeloccity{0.0f};

  RigidbodyVelocity() = default;
  explicit RigidbodyVelocity(const engine::RigidBody& body);
  // Puts the recorded motion back on `body`.
  void ApplyTo(engine::RigidBody& body) const;
};
