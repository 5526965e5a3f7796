#pragma once
// A rigid body: the object's colliders (on it and below it, down to another body) move as one
// under forces and gravity, and its motion is written back to the transform after each step.
// A kinematic body follows its transform instead and pushes dynamic bodies out of the way.
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

namespace engine {

struct BodyProxy;

class RigidBody : public Component {
 public:
  static void Describe(TypeBuilder& t);

  // Tuning read when the body is enabled (use the setters afterwards).
  float mass = 1.0f;
  float drag = 0.0f;              // linear damping per second
  float angularDrag = 0.05f;      // angular damping per second
  float rollingFriction = 0.02f;  // what stops a rolling wheel on a flat road

  float getMass() const { return mass; }
  void SetMass(float value);

  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  std::uint32_t constraints() const { return constraints_; }
  void SetConstraints(std::uint32_t constraints);

  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const glm::vec3& w);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);
  void SetDrag(float value);
  void SetAngularDrag(float value);

  // Force and Acceleration act over the next physics step; Impulse and VelocityChange at once.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  glm::vec3 position() const;
  glm::quat rotation() const;

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  ~RigidBody() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool kinematic_ = false;
  bool useGravity_ = true;
  std::uint32_t constraints_ = kFreezeNone;
  float maxAngularVelocity_ = 7.0f;

 public:
  // --- physics internals: game code uses the calls above ---
  // What the body keeps while it is not simulated (detached, or kinematic).
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  glm::vec3 pendingForce_{0.0f};  // per step, mass already applied
  glm::vec3 pendingTorque_{0.0f};
  BodyProxy* proxy_ = nullptr;
};

}  // namespace engine
