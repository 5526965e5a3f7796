#pragma once
// Starts a hammer's swing clip 1 s + delayTime after its segment is built, so neighbours swing
// out of step; the animation controller loops it from then on.
#include "game/course/delayed_clip_start.h"

class ObstacleHammer : public DelayedClipStart {
 public:
  static void Describe(engine::TypeBuilder& t);

  ObstacleHammer() : DelayedClipStart("RotateHammer", "RotateHammer2") {}

  void RotateHammer() { WaitForDelay(); }
  void RotateHammer2() { StartClip(); }
};
