/*
 * Copies a body's linear and angular velocity on construction; ApplyTo writes both back and leaves
 * its position and rotation alone.
 */
#include "game/camera/rigidbody_velocity.h"

#include "engine/physics/rigid_body.h"

RigidbodyVelocity::RigidbodyVelocity(const engine::RigidBody& body)
    : velocity(body.velocity()), angularVeloccity(body.angularVelocity()) {}

void RigidbodyVelocity::ApplyTo(engine::RigidBody& body) const {
  body.SetVelocity(velocity);
  body.SetAngularVelocity(angularVeloccity);
}
