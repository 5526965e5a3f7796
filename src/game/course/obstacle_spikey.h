#pragma once
// Starts a spike trap's stroke clip 1 s + delayTime after its segment is built.
#include "game/course/delayed_clip_start.h"

class ObstacleSpikey : public DelayedClipStart {
 public:
  static void Describe(engine::TypeBuilder& t);

  ObstacleSpikey() : DelayedClipStart("DownSpikey", "DownSpikey2") {}

  void DownSpikey() { WaitForDelay(); }
  void DownSpikey2() { StartClip(); }
};
