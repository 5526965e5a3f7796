#pragma once
// A wheel ridden along a road, and what it felt: how far its height strayed from resting on the
// surface, how fast it moved off the surface, and how often its contact with the road began and
// ended. Any road works (a synthetic deck or a designed course): the surface under the wheel is
// found with a ray, and the wheel is steered along `heading`. Header-only so every test executable
// that links physics can ride its own roads.
#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"

namespace testing_support {

struct RideFigures {
  float heightError = 0;  // largest |gap between wheel and surface|
  float upwardSpeed = 0;  // largest |speed along the surface normal|
  // Largest speed away from the surface in the frames just after the wheel came down again
  // (every touch after the first): the kick of a landing.
  float landingKick = 0;
  // Ground contact: how often the wheel went from touching no road object (tag "Road") to
  // touching one, and back, seen after each frame (crossing from one piece to the next is neither).
  int enters = 0;
  int exits = 0;
  float travelled = 0;
  bool lostRoad = false;  // no surface under the wheel at some frame
  // Where it happened, to find the fault on the road: the largest height error, each exit.
  glm::vec3 worstAt{0.0f};
  std::vector<glm::vec3> exitsAt;
};

struct RideOptions {
  float radius = 0.5f;
  // A capsule this long (caps included) lying across the road instead of a sphere; 0 = a sphere.
  // Its axle is held level and square to the road, as a frame holds a wheel's, so it suits
  // straight roads along z.
  float capsuleLength = 0.0f;
  float speed = 20.0f;
  int frames = 240;       // frames measured
  int settleFrames = 10;  // frames ridden before measuring (the wheel spins up)
  // Start place (the wheel is put resting on the surface found below it).
  glm::vec3 start{0.0f};
  // Direction of travel at a place: horizontal, unit length.
  std::function<glm::vec3(const glm::vec3&)> heading = [](const glm::vec3&) { return glm::vec3(0, 0, 1); };
  // Height above the surface the wheel is dropped from (0 = put on it).
  float drop = 0.0f;
  // The road surface nearest a place: its point and normal there. Unset, the surface is found
  // with a ray straight down; a test that knows the road's true shape measures against that.
  std::function<bool(const glm::vec3&, glm::vec3& point, glm::vec3& normal)> surface;
};

// The road colliders the wheel touches.
class RideContactCounter : public engine::Behaviour {
 public:
  std::set<const engine::Collider*> touching;
  void OnCollisionEnter(const engine::Collision& c) override {
    if (c.sceneObject && c.sceneObject->tag() == "Road") touching.insert(c.collider);
  }
  void OnCollisionExit(const engine::Collision& c) override { touching.erase(c.collider); }
};

// The surface below `p` (skipping the wheel, which sits on the "Ignore Raycast" layer).
inline bool RideSurfaceBelow(const glm::vec3& p, engine::RaycastHit& hit) {
  return engine::Physics::Raycast({p + glm::vec3(0, 2, 0), {0, -1, 0}}, hit, 50.0f);
}

// Rides a sphere wheel over whatever roads the current scene holds (road objects tagged "Road")
// and destroys the wheel afterwards. Drive and spin are set every frame, as a rider holds them:
// speed along the heading, the wheel turning as if it rolled; motion along the normal is free.
inline RideFigures RideWheel(engine::Engine& engine, const RideOptions& o) {
  RideFigures out;
  auto below = [&o](const glm::vec3& p, glm::vec3& point, glm::vec3& normal) {
    if (o.surface) return o.surface(p, point, normal);
    engine::RaycastHit hit;
    if (!RideSurfaceBelow(p, hit)) return false;
    point = hit.point;
    normal = hit.normal;
    return true;
  };
  glm::vec3 start = o.start, surfacePoint, surfaceNormal;
  if (below(start, surfacePoint, surfaceNormal)) start = surfacePoint + surfaceNormal * (o.radius + o.drop);
  engine::SceneObject& wheel = engine::CreateObject("Wheel");
  wheel.SetLayer(engine::kIgnoreRaycastLayer);
  wheel.transform().SetPosition(start);
  if (o.capsuleLength > 0) {
    auto& capsule = wheel.AddComponent<engine::CapsuleCollider>();
    capsule.radius = o.radius;
    capsule.height = o.capsuleLength;
    capsule.direction = 0;
  } else {
    wheel.AddComponent<engine::SphereCollider>().radius = o.radius;
  }
  auto& body = wheel.AddComponent<engine::RigidBody>();
  body.SetMaxAngularVelocity(200.0f);
  if (o.capsuleLength > 0) body.SetConstraints(engine::kFreezeRotationY | engine::kFreezeRotationZ);
  auto& counter = wheel.AddComponent<RideContactCounter>();
  const glm::vec3 from = start;
  const bool landing = o.drop > 0;
  int sinceTouch = 0;
  int sinceLanding = 1 << 20;
  bool wasGrounded = false;
  for (int frame = 0; frame < o.settleFrames + o.frames; ++frame) {
    const glm::vec3 p = wheel.transform().position();
    glm::vec3 normal(0, 1, 0), point;
    if (!below(p, point, normal)) normal = glm::vec3(0, 1, 0);
    const glm::vec3 h = o.heading(p);
    const glm::vec3 along = glm::normalize(h - normal * glm::dot(h, normal));
    const glm::vec3 v = body.velocity();
    body.SetVelocity(along * o.speed + normal * glm::dot(v, normal));
    body.SetAngularVelocity(glm::cross(normal, along) * (o.speed / o.radius));
    engine.StepFrames(1);
    const bool grounded = !counter.touching.empty();
    if (grounded != wasGrounded) ++(grounded ? out.enters : out.exits);
    if (!grounded && wasGrounded) out.exitsAt.push_back(wheel.transform().position());
    if (grounded && !wasGrounded && out.enters > 1) sinceLanding = 0;
    wasGrounded = grounded;
    if (frame < o.settleFrames) continue;
    const glm::vec3 q = wheel.transform().position();
    if (!below(q, point, normal)) {
      out.lostRoad = true;
      continue;
    }
    const float gap = glm::dot(q - point, normal) - o.radius;
    const float up = glm::dot(body.velocity(), normal);
    if (sinceLanding++ < 10) out.landingKick = std::max(out.landingKick, up);
    if (landing) {
      // The fall is no fault: what counts is the rebound after the touch, and the ride after it.
      if (out.enters == 0) continue;
      out.upwardSpeed = std::max(out.upwardSpeed, up);
      if (++sinceTouch > 10 && std::abs(gap) > out.heightError)
        out.heightError = std::abs(gap), out.worstAt = q;
      continue;
    }
    if (std::abs(gap) > out.heightError) out.heightError = std::abs(gap), out.worstAt = q;
    out.upwardSpeed = std::max(out.upwardSpeed, std::abs(up));
  }
  out.travelled = glm::length(wheel.transform().position() - from);
  engine::DestroyImmediate(&wheel);
  return out;
}

}  // namespace testing_support
