#pragma once
// Swings a mace arm between +45 and -45 degrees about world z (4 s a swing there and back),
// starting 1 s + delayTime after its segment is built.
#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

class SwingMace2003;

class ObstacleSwingMace : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static constexpr double START_DELAY = 1.0;
  static constexpr float SWING_ANGLE = 45.0f;
  static constexpr float SWING_TIME = 2.0f;

  engine::Ref<engine::SceneObject> obstacle2001;  // the arm's pivot
  float delayTime = 0.0f;
  engine::Ref<SwingMace2003> swingMace2003;

  void OnStart() override;
  void RotateMace();
  void RotateMace2();

 private:
  engine::SequencePtr swing_;
};
