/*
 * Passes a body's state to the physics world while it has a proxy, and keeps velocities in the
 * component's own fields while it has none. Enabling adds the body to the world; disabling or
 * destroying it takes it out. Changes of mass, drag, gravity use or the kinematic flag rebuild the
 * body, while velocities and constraints are applied without a rebuild. Continuous forces are only
 * summed here, in the pending fields.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
PhysicsWorld& World() { return GetPhysicsSystem().world(); }
}  // namespace

void RigidBody::Describe(TypeBuilder& t) {
  t.Name("RigidBody");
  t.Field("mass", &RigidBody::mass);
  t.Field("drag", &RigidBody::drag);
  t.Field("angularDrag", &RigidBody::angularDrag);
  t.Field("rollingFriction", &RigidBody::rollingFriction);
  t.Field("isKinematic", &RigidBody::kinematic_);
  t.Field("useGravity", &RigidBody::useGravity_);
  t.Field("constraints", &RigidBody::constraints_);
  t.Field("maxAngularVelocity", &RigidBody::maxAngularVelocity_);
}

RigidBody::~RigidBody() {
  if (proxy_) World().RemoveBody(*this);
}

void RigidBody::OnEnable() { World().AddBody(*this); }

void RigidBody::OnDisable() {
  if (proxy_) World().RemoveBody(*this);
}

void RigidBody::SetMass(float value) {
  // The floor keeps out zero and negative masses: Bullet takes a mass of 0 to mean an immovable
  // body.
  mass = std::max(value, 1e-4f);
  if (proxy_) World().RebuildBody(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  // This has to run before the flag flips and the body is rebuilt, while the world still holds the
  // velocities of the dynamic body.
  if (proxy_ && kinematic) {
    // Keep what it was doing, for when it is dynamic again.
    velocity_ = World().Velocity(*this);
    angularVelocity_ = World().AngularVelocity(*this);
  }
  kinematic_ = kinematic;
  // Flipping the flag in place leaves Bullet's gravity and mass wrong: the body is re-added.
  if (proxy_) World().RebuildBody(*this);
}

void RigidBody::SetUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  if (proxy_) World().RebuildBody(*this);
}

void RigidBody::SetConstraints(std::uint32_t constraints) {
  // Bits outside kFreezeAll are dropped before the value is stored.
  constraints_ = constraints & kFreezeAll;
  if (proxy_) World().ApplyConstraints(*this);
}

glm::vec3 RigidBody::velocity() const { return proxy_ ? World().Velocity(*this) : velocity_; }

void RigidBody::SetVelocity(const glm::vec3& v) {
  if (proxy_) {
    World().SetVelocity(*this, v);
  } else {
    velocity_ = v;
  }
}

glm::vec3 RigidBody::angularVelocity() const {
  return proxy_ ? World().AngularVelocity(*this) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(const glm::vec3& w) {
  if (proxy_) {
    World().SetAngularVelocity(*this, w);
  } else {
    angularVelocity_ = w;
  }
}

void RigidBody::SetMaxAngularVelocity(float radiansPerSecond) {
  // A negative limit becomes 0. The value is only stored; no call goes to the world.
  maxAngularVelocity_ = std::max(radiansPerSecond, 0.0f);
}

void RigidBody::SetDrag(float value) {
  drag = std::max(value, 0.0f);
  if (proxy_) World().RebuildBody(*this);
}

void RigidBody::SetAngularDrag(float value) {
  angularDrag = std::max(value, 0.0f);
  if (proxy_) World().RebuildBody(*this);
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (kinematic_) return;
  // The mass field is public and can be set without SetMass, so the floor is applied again before
  // the division below.
  const float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += force;
      break;
    case ForceMode::Acceleration:
      // Multiplied by mass so both continuous modes share one sum: an acceleration of 10 on a mass
      // of 2 adds a force of 20.
      pendingForce_ += force * m;
      break;
    case ForceMode::Impulse:
      // Reading and writing through the accessors works with or without a proxy. An impulse of 6
      // on a mass of 2 adds 3 to the velocity.
      SetVelocity(velocity() + force / m);
      break;
    case ForceMode::VelocityChange:
      SetVelocity(velocity() + force);
      break;
  }
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (kinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      pendingTorque_ += torque;
      break;
    case ForceMode::Acceleration:
      // Scaled by mass, not by inertia: a value of 3 on a mass of 2 queues a torque of 6.
      pendingTorque_ += torque * std::max(mass, 1e-4f);
      break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange:
      // Without the inertia at hand both act as a change of angular velocity.
      SetAngularVelocity(angularVelocity() + torque);
      break;
  }
}

glm::vec3 RigidBody::position() const { return sceneObject().transform().position(); }
glm::quat RigidBody::rotation() const { return sceneObject().transform().rotation(); }

void RigidBody::Sleep() {
  if (proxy_) World().Sleep(*this);
}
void RigidBody::WakeUp() {
  if (proxy_) World().WakeUp(*this);
}
// A body without a proxy reports that it is not sleeping.
bool RigidBody::IsSleeping() const { return proxy_ && World().IsSleeping(*this); }

}  // namespace engine
