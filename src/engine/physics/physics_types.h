#pragma once
// Plain values that physics hands to game code: rays and their hits, contacts, force modes and the
// per-axis freezes of a rigid body.
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <vector>

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

// Every layer (objects carry a layer index 0..31; a mask has one bit per layer).
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
// What rays see unless told otherwise: every layer but "Ignore Raycast" (layer 2).
constexpr int kIgnoreRaycastLayer = 2;
constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();
// The world's gravity unless told otherwise, downwards, in units per second squared.
constexpr float kStandardGravity = 9.81f;
// A pair of colliders already in touch counts as touching until the gap between them opens past
// this: under a light load (a wheel rolling over a brow below its lift-off speed) the solver lets
// a resting contact rise a hair off the surface and settle back, which is no lift-off.
constexpr float kContactHold = 1.0e-2f;

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // normalised by the queries
  glm::vec3 GetPoint(float distance) const { return origin + glm::normalize(direction) * distance; }
};

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  RigidBody* rigidBody() const;
};

// Whether rays see trigger volumes.
enum class QueryTriggerInteraction { Ignore, Collide };

enum class ForceMode {
  Force,           // mass * distance / s^2, over the next physics step
  Acceleration,    // distance / s^2, over the next physics step, whatever the mass
  Impulse,         // mass * distance / s, at once
  VelocityChange,  // distance / s, at once, whatever the mass
};

// Axes a rigid body may not move or turn along (world axes). Combine with |.
enum RigidbodyConstraints : std::uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

// One point of a contact, seen from the object that receives the callback.
struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};   // points from the other collider towards this one
  float separation = 0.0f;  // <= 0 while touching
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// A contact as the collision callbacks see it: everything is about the other side.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  RigidBody* rigidBody = nullptr;  // the other collider's body, or null for a static collider
  SceneObject* sceneObject = nullptr;
  // Velocity of the other side minus this side's, at the first contact point.
  glm::vec3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;  // empty in exit callbacks

  int contactCount() const { return static_cast<int>(contacts.size()); }
  // The first contact point (a zero point in exit callbacks).
  ContactPoint GetContact(int index) const {
    if (index < 0 || index >= contactCount()) return {};
    return contacts[static_cast<std::size_t>(index)];
  }
};

}  // namespace engine
