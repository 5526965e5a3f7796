/*
 * Converts between quaternions and Euler degrees, and measures, steps and blends angles, rotations
 * and positions. ToEulerDegrees reads angles out of the matrix that EulerDegrees' multiplication
 * order produces, so the two must change together. MoveTowardsAngle and LerpAngle take the short
 * way round through DeltaAngle, and RotateTowards sizes its step with AngleBetween.
 */
#include "engine/math/euler.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

glm::quat EulerDegrees(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;  // z applied first, then x, then y
}

float WrapDegrees(float degrees) {
  // fmod keeps the sign of its input: -30 stays -30 and becomes 330 below, while 725 gives 5.
  float w = std::fmod(degrees, 360.0f);
  if (w < 0) w += 360.0f;
  // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360 in a float.
  if (w >= 360.0f) w -= 360.0f;
  // -0.00001 wraps to 359.99999: call values this close to a full turn 0
  if (360.0f - w < 1e-4f) w = 0.0f;
  return w;
}

glm::vec3 ToEulerDegrees(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; R = Ry * Rx * Rz, so R(1,2) = -sin(x).
  const float r12 = m[2][1];
  // Rounding can push the matrix entry just past 1, where asin would return NaN.
  const float x = std::asin(std::clamp(-r12, -1.0f, 1.0f));
  float y, z;
  // Past about 89.7 degrees of pitch cos(x) nearly vanishes, and both arguments of each atan2 with
  // it, so y and z can't be told apart.
  if (std::abs(r12) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // looking straight up or down: fold z into y
    z = 0.0f;
    // With z = 0 the first column is (cos y, 0, -sin y).
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  if (glm::dot(forward, forward) < 1e-12f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // forward parallel to up: pick any right that is perpendicular
    r = glm::cross(std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

float AngleBetween(const glm::quat& a, const glm::quat& b) {
  // q and -q are the same rotation, hence the abs. Angles below about 0.16 degrees count as 0,
  // which makes RotateTowards finish on its target.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : glm::degrees(2.0f * std::acos(d));
}

float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
  const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denom < 1e-15f) return 0.0f;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)));
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  const float angle = AngleBetween(from, to);
  // A zero dot product counts as positive, so a half turn whose cross product is zero gives +180.
  const float sign = glm::dot(axis, glm::cross(from, to)) < 0 ? -1.0f : 1.0f;
  return angle * sign;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  const float angle = AngleBetween(from, to);
  if (angle <= 0.0f) return to;
  const float t = std::min(1.0f, maxDegrees / angle);
  return glm::slerp(from, to, t);
}

float DeltaAngle(float current, float target) {
  // The remainder lies within one turn either way, so a single correction is enough: 350 to 10
  // gives -340, then 20.
  float d = std::fmod(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  // Returns target as given, but a partial step isn't wrapped: 358 towards 10 by 5 gives 363.
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float InverseLerp(float a, float b, float value) {
  // Avoids dividing by zero; a range with a > b still works, as 2.5 between 10 and 0 gives 0.75.
  if (a == b) return 0.0f;
  return std::clamp((value - a) / (b - a), 0.0f, 1.0f);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
  const glm::vec3 d = target - current;
  const float len = glm::length(d);
  // The second test protects the division when the points coincide and maxDistance is negative.
  if (len <= maxDistance || len < 1e-9f) return target;
  return current + d / len * maxDistance;
}

// The result isn't wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace engine
