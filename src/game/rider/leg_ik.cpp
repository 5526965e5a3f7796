/*
 * Places the knee by the law of cosines and turns both bones to meet it, working in the space of
 * the thigh's parent. Capture runs at start and records the bone lengths and each bone's rotation
 * against a look frame. Solve rebuilds those frames in every late update and applies the recorded
 * offsets; until Capture has succeeded it does nothing.
 */
#include "game/rider/leg_ik.h"

#include <algorithm>
#include <cmath>

#include "engine/math/euler.h"

namespace {

// The frame looking along `dir` with `pole` as up, made square to it.
glm::quat Frame(const glm::vec3& dir, const glm::vec3& pole) {
  // Subtracting the part along dir is only right for a dir of unit length. A pole parallel to dir
  // leaves nothing, so Y, or Z for a nearly vertical dir, stands in.
  glm::vec3 up = pole - dir * glm::dot(pole, dir);
  if (glm::length(up) < 1e-5f) up = glm::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  return engine::LookRotation(glm::normalize(dir), glm::normalize(up));
}

}  // namespace

void LegIK::Describe(engine::TypeBuilder& t) {
  t.Field("lower", &LegIK::lower);
  t.Field("end", &LegIK::end);
  t.Field("target", &LegIK::target);
  t.Field("pole", &LegIK::pole);
}

void LegIK::OnStart() { Capture(); }

void LegIK::Capture() {
  // Solve writes the shin's rotation relative to this bone, so the chain must be directly
  // parented; otherwise ready_ stays false.
  if (!lower || !end || lower->parent() != &transform() || end->parent() != lower.get()) return;
  const glm::vec3 kneeP = transform().localRotation() * lower->localPosition();  // parent space, from hip
  const glm::quat lowerRot = transform().localRotation() * lower->localRotation();
  const glm::vec3 footP = lowerRot * end->localPosition();
  upperLength_ = glm::length(kneeP);
  lowerLength_ = glm::length(footP);
  if (upperLength_ < 1e-4f || lowerLength_ < 1e-4f) return;
  // Multiplying a frame by its offset gives back the bone's rotation, whichever axis the bone was
  // modelled along.
  upperOffset_ = glm::inverse(Frame(kneeP / upperLength_, pole)) * transform().localRotation();
  lowerOffset_ = glm::inverse(Frame(footP / lowerLength_, pole)) * lowerRot;
  ready_ = true;
}

void LegIK::OnLateUpdate() { Solve(); }

void LegIK::Solve() {
  if (!ready_ || !target || !lower) return;
  engine::Transform* parent = transform().parent();
  const glm::vec3 hip = transform().localPosition();
  const glm::vec3 goal = parent ? parent->InverseTransformPoint(target->position()) : target->position();
  glm::vec3 toGoal = goal - hip;
  float d = glm::length(toGoal);
  if (d < 1e-4f) return;
  const glm::vec3 dir = toGoal / d;
  const float reach = upperLength_ + lowerLength_;
  // Kept just inside fully folded and fully straight, so the triangle exists. A target out of
  // reach is still pointed at.
  d = std::clamp(d, std::abs(upperLength_ - lowerLength_) + 1e-3f, reach - 1e-4f);
  // Knee on the circle where both bones meet, on the pole's side.
  const float along = (upperLength_ * upperLength_ - lowerLength_ * lowerLength_ + d * d) / (2.0f * d);
  // With both bones 0.5 long and d = 0.6, along is 0.3 and out is 0.4. The max absorbs a slightly
  // negative rounding result.
  const float out = std::sqrt(std::max(upperLength_ * upperLength_ - along * along, 0.0f));
  glm::vec3 bend = pole - dir * glm::dot(pole, dir);
  bend = glm::length(bend) < 1e-5f ? glm::vec3(0, 0, 1) : glm::normalize(bend);
  const glm::vec3 knee = dir * along + bend * out;
  const glm::vec3 foot = dir * d;

  const glm::quat upperRot = Frame(glm::normalize(knee), pole) * upperOffset_;
  const glm::quat lowerRot = Frame(glm::normalize(foot - knee), pole) * lowerOffset_;
  transform().SetLocalRotation(upperRot);
  // Both rotations are in the parent's space, so the thigh's is taken out to make the shin's
  // local.
  lower->SetLocalRotation(glm::inverse(upperRot) * lowerRot);
}
