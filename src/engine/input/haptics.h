#pragma once
// Short vibrations of the device, where it has them: the platform layer says how to buzz (a
// phone's browser does); elsewhere a buzz does nothing.
#include <functional>

namespace engine {

class Haptics {
 public:
  static void Vibrate(int milliseconds);
  // Null: the device cannot buzz. A new engine starts without one.
  static void SetVibrator(std::function<void(int milliseconds)> vibrator);
};

}  // namespace engine
