#pragma once
// A block that slides across the road to world x 15 and back to 0 on a fixed cycle
// (3.5 s wait + 0.7 s move each way, plus delayMili * id up front), so a row drifts apart.
#include "engine/anim/tween.h"
#include "engine/core/component.h"

class CubeMove : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static constexpr float WAIT = 3.5f;
  static constexpr float MOVE_TIME = 0.7f;
  static constexpr float FAR_X = 15.0f;
  static constexpr float NEAR_X = 0.0f;

  int id = 0;
  float delayMili = 0.1f;

  void OnStart() override;
  void MoveRightLeft();
  // One whole cycle in seconds.
  float CycleLength() const { return 2.0f * (WAIT + MOVE_TIME) + delayMili * static_cast<float>(id); }

 private:
  engine::SequencePtr slide_;
};
