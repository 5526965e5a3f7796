#pragma once
// Game time (scaled), real time, frame time, the fixed physics step and the target frame rate.
#include <cstdint>

namespace engine {

struct TimeState {
  double time = 0;                  // game seconds since start (scaled)
  double unscaledTime = 0;          // seconds since start ignoring the time scale
  double realtimeSinceStartup = 0;  // real seconds (headless: advances with the fixed frame step)
  double fixedTime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a hitch never runs more than this much game time
  bool inPhysicsStep = false;
  int frameCount = 0;
  int targetFrameRate = -1;
  double physicsAccumulator = 0;
};

// Static view of the running engine's clock, for game code.
class Time {
 public:
  // Inside OnPhysicsStep this is the fixed step, as physics code expects.
  static float deltaTime();
  static float unscaledDeltaTime();
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup();
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace engine
