#pragma once
// A two-bone leg (thigh on this object, shin below it, foot at the shin's end) whose foot reaches
// a target, with the knee bending towards the pole (the parent's forward by default: knees go
// forward, the way legs bend). Solved after the animation, every frame.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/transform.h"

class LegIK : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Transform> lower;   // the knee: a child of this object
  engine::Ref<engine::Transform> end;     // the foot: a child of the knee
  engine::Ref<engine::Transform> target;  // where the foot goes
  glm::vec3 pole{0.0f, 0.0f, 1.0f};       // in the parent's space

  void OnStart() override;
  void OnLateUpdate() override;
  void Solve();

  float upperLength() const { return upperLength_; }
  float lowerLength() const { return lowerLength_; }

 private:
  bool ready_ = false;
  float upperLength_ = 0.0f;
  float lowerLength_ = 0.0f;
  // Rest pose in the parent's space: rotation of each bone against its own look frame.
  glm::quat upperOffset_{1, 0, 0, 0};
  glm::quat lowerOffset_{1, 0, 0, 0};
  void Capture();
};
