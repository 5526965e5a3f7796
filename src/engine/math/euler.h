#pragma once
// Rotation conventions on top of glm: Euler degrees applied z, then x, then y; angles in degrees.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

glm::quat EulerDegrees(const glm::vec3& degrees);
inline glm::quat EulerDegrees(float x, float y, float z) { return EulerDegrees(glm::vec3(x, y, z)); }
// Euler angles of a rotation, each in 0..360.
glm::vec3 ToEulerDegrees(const glm::quat& q);
// The rotation whose forward (+z) is `forward` and whose up leans towards `up`.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
// Rotates `from` towards `to` by at most `maxDegrees`.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
// Angle between two rotations, in degrees (0..180).
float AngleBetween(const glm::quat& a, const glm::quat& b);
// Angle between two vectors, in degrees (0..180).
float AngleBetween(const glm::vec3& a, const glm::vec3& b);
// Signed angle from `from` to `to` around `axis`, degrees (-180..180].
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
// Shortest difference between two angles, degrees (-180..180].
float DeltaAngle(float current, float target);
// An angle wrapped into 0..360.
float WrapDegrees(float degrees);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
float InverseLerp(float a, float b, float value);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);
// Lerp of angles the short way round.
float LerpAngle(float a, float b, float t);

}  // namespace engine
